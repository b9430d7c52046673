// The settings form filled from one session's settings and read back into
// them, then saved.
#include "settings/settings_dialog.h"

#include "plugin/vesk_plugin.h"
#include "settings/persistence.h"
#include "settings/settings_form.h"

namespace vesk {
namespace {

// A check box holds a setting's numeric text: checked exactly for "1".
bool CheckedFor(bool value) { return BoolToSetting(value) == "1"; }
// Goes through the same text conversion as the store, so a box and a stored switch cannot come to
// differ in what counts as on.
bool ValueOf(bool checked) { return SettingToBool(checked ? "1" : "0"); }

}  // namespace

void FillSettingsForm(Settings& form, const ProfileSettings& settings) {
  form.SetChecked(kSaveVeskBox, CheckedFor(settings.SaveVeskToDisk));
  form.SetChecked(kParsingOnBox, CheckedFor(settings.ParsingOnAtConnect));
  form.SetChecked(kBufferDumpBox, CheckedFor(settings.BufferDumpingEnabled));
  form.SetChecked(kTimeStampLinesBox, CheckedFor(settings.TimeStamp));
  form.SetText(kTimeStampFormatBox, settings.TimeStampFormat);
  form.SetText(kDirectoryBox, settings.LogToDirectory);
  form.SetText(kFilenameBox, settings.LogToFilename);
  // The name is shown only as a caption; ReadSettingsForm does not read it back.
  form.SetCaption(kSettingsLabel, "Settings for profile " + settings.ProfileName + ":");
  for (const Channel channel : kAllChannels) {
    form.SetChecked(RowOf(channel).capture_box, CheckedFor(settings.Switches(channel).Capture));
    form.SetChecked(RowOf(channel).gag_box, CheckedFor(settings.Switches(channel).Gag));
  }
  form.Make_Valid();
}

// Overwrites every field that the form shows and leaves ProfileName as it was, so the record still
// belongs to the same profile when it is saved.
void ReadSettingsForm(const Settings& form, ProfileSettings& settings) {
  settings.SaveVeskToDisk = ValueOf(form.checked(kSaveVeskBox));
  settings.ParsingOnAtConnect = ValueOf(form.checked(kParsingOnBox));
  settings.BufferDumpingEnabled = ValueOf(form.checked(kBufferDumpBox));
  settings.TimeStamp = ValueOf(form.checked(kTimeStampLinesBox));
  settings.TimeStampFormat = form.text(kTimeStampFormatBox);
  settings.LogToDirectory = form.text(kDirectoryBox);
  settings.LogToFilename = form.text(kFilenameBox);
  for (const Channel channel : kAllChannels) {
    settings.Switches(channel).Capture = ValueOf(form.checked(RowOf(channel).capture_box));
    settings.Switches(channel).Gag = ValueOf(form.checked(RowOf(channel).gag_box));
  }
}

void VeskPlugin::FillSettingsDialog(const SlotIndex& index) {
  FillSettingsForm(settings_form_, slot(index).Settings);
}

// Changes the running session's record first and then the store, so the new settings hold in the
// session even when there is no profile name to save under.
void VeskPlugin::ApplySettingsDialog(const SlotIndex& index) {
  SessionSlot& session = slot(index);
  // Switching the buffer on starts it afresh; switching it off discards it.
  if (ValueOf(settings_form_.checked(kBufferDumpBox)) != session.Settings.BufferDumpingEnabled) {
    // Only a change clears the text: from off to on or from on to off it goes, while applying the
    // form with the box as before keeps what was collected.
    session.DebugText.clear();
  }
  // Must come after the comparison above, which needs the old BufferDumpingEnabled; once the form
  // is read in, the two would always be equal.
  ReadSettingsForm(settings_form_, session.Settings);
  // Writes all keys, not just the changed ones, from the record that the form has just updated.
  SaveProfileSettings(store_, session.Settings);
}

}  // namespace vesk
