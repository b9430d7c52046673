// The plugin's commands: filter on and off, the debug dump, the settings
// dialog. The host binds their words to these numbers from the command file.
#include <algorithm>
#include <cctype>

#include "plugin/debug_buffer.h"
#include "plugin/plugin_constants.h"
#include "plugin/user_interface.h"
#include "plugin/vesk_plugin.h"
#include "settings/settings_form.h"

namespace vesk {
namespace {

bool ContainsQuiet(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text.find("quiet") != std::string::npos;
}

// Draws attention to a check box for as long as it lives: its text and
// background colours stay exchanged, and are put back however the scope ends.
class ExchangedColours {
 public:
  ExchangedColours(Settings& form, std::string_view control) : form_(form), control_(control) {
    form_.ExchangeColours(control_);
  }
  ~ExchangedColours() { form_.ExchangeColours(control_); }
  ExchangedColours(const ExchangedColours&) = delete;
  ExchangedColours& operator=(const ExchangedColours&) = delete;

 private:
  Settings& form_;
  std::string_view control_;
};

}  // namespace

void VeskPlugin::IzMUDPlugin_plugCommand(std::int32_t H, std::int32_t ComID,
                                         const std::string& ComStr, const std::string& /*P*/) {
  const bool quiet = ContainsQuiet(ComStr);
  const SlotIndex index = GetSessionSlot(H);
  switch (ComID) {
    case kSettingsCommand:
      if (index == kNoSlot) return;
      FillSettingsDialog(index);
      user_interface_.ShowSettingsDialog(settings_form_);
      ApplySettingsDialog(index);
      return;
    case kOffCommand:
    case kOnCommand:
      if (index != kNoSlot) {
        slot(index).ParsingActive = ComID == kOnCommand;
        slot(index).LineSincePrompt = false;
        slot(index).VisibleLineSincePrompt = false;
      }
      if (!quiet)
        ShowMessage(ComID == kOnCommand ? "Now parsing MUD output." : "Parsing stopped.", false);
      return;
    case kDumpCommand:
      if (index == kNoSlot) return;
      if (slot(index).Settings.BufferDumpingEnabled) {
        WriteDumpFile(index);
        if (!quiet) ShowMessage("Text buffer dumped to " + std::string(kDumpFileName), false);
        return;
      }
      ShowMessage("This feature must be enabled in " + std::string(kDisplayName) +
                      " setup before it can be used.",
                  false);
      {
        const ExchangedColours highlight(settings_form_, kBufferDumpBox);
        FillSettingsDialog(index);
        user_interface_.ShowSettingsDialog(settings_form_);
        ApplySettingsDialog(index);
      }
      return;
    default:
      ShowMessage("Unknown command " + std::to_string(ComID) + ", aborting", true);
      return;
  }
}

std::string VeskPlugin::IzMUDPlugin_plugFunction(std::int32_t /*H*/, std::int32_t /*ComID*/,
                                                 const std::string& /*ComStr*/,
                                                 const std::string& /*P*/) {
  return {};
}

}  // namespace vesk
