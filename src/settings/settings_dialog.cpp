// The settings form filled from one session's settings and read back into
// them, then saved.
#include "settings/settings_dialog.h"

#include "plugin/vesk_plugin.h"
#include "settings/persistence.h"
#include "settings/settings_form.h"

namespace vesk {
namespace {

// The fields that the general options of the form edit.
constexpr std::string_view kSaveVesk = "SaveVesk";
constexpr std::string_view kParsingOn = "ParsingOn";
constexpr std::string_view kBufferDump = "BufferDump";
constexpr std::string_view kTimeStampLines = "TimeStampLines";
constexpr std::string_view kTimeStampFormat = "TimeStampFormat";
constexpr std::string_view kDirectory = "Directory";
constexpr std::string_view kFilename = "Filename";

// A check box holds a setting's numeric text: checked exactly for "1".
bool CheckedFor(bool value) { return BoolToSetting(value) == "1"; }
bool ValueOf(bool checked) { return SettingToBool(checked ? "1" : "0"); }

}  // namespace

void FillSettingsForm(Settings& form, const ProfileSettings& settings) {
  form.SetChecked(kSaveVesk, CheckedFor(settings.SaveVeskToDisk));
  form.SetChecked(kParsingOn, CheckedFor(settings.ParsingOnAtConnect));
  form.SetChecked(kBufferDump, CheckedFor(settings.BufferDumpingEnabled));
  form.SetChecked(kTimeStampLines, CheckedFor(settings.TimeStamp));
  form.SetText(kTimeStampFormat, settings.TimeStampFormat);
  form.SetText(kDirectory, settings.LogToDirectory);
  form.SetText(kFilename, settings.LogToFilename);
  form.SetCaption("SettingsLabel", "Settings for profile " + settings.ProfileName + ":");
  for (const Channel channel : kAllChannels) {
    form.SetChecked(RowOf(channel).capture_box, CheckedFor(settings.Switches(channel).Capture));
    form.SetChecked(RowOf(channel).gag_box, CheckedFor(settings.Switches(channel).Gag));
  }
  form.Make_Valid();
}

void ReadSettingsForm(const Settings& form, ProfileSettings& settings) {
  settings.SaveVeskToDisk = ValueOf(form.checked(kSaveVesk));
  settings.ParsingOnAtConnect = ValueOf(form.checked(kParsingOn));
  settings.BufferDumpingEnabled = ValueOf(form.checked(kBufferDump));
  settings.TimeStamp = ValueOf(form.checked(kTimeStampLines));
  settings.TimeStampFormat = form.text(kTimeStampFormat);
  settings.LogToDirectory = form.text(kDirectory);
  settings.LogToFilename = form.text(kFilename);
  for (const Channel channel : kAllChannels) {
    settings.Switches(channel).Capture = ValueOf(form.checked(RowOf(channel).capture_box));
    settings.Switches(channel).Gag = ValueOf(form.checked(RowOf(channel).gag_box));
  }
}

void VeskPlugin::FillSettingsDialog(const SlotIndex& index) {
  FillSettingsForm(settings_form_, slot(index).Settings);
}

void VeskPlugin::ApplySettingsDialog(const SlotIndex& index) {
  SessionSlot& session = slot(index);
  // Switching the buffer on starts it afresh; switching it off discards it.
  if (ValueOf(settings_form_.checked(kBufferDump)) != session.Settings.BufferDumpingEnabled) {
    session.DebugText.clear();
  }
  ReadSettingsForm(settings_form_, session.Settings);
  SaveProfileSettings(store_, session.Settings);
}

}  // namespace vesk
