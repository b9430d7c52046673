// The settings command of vesk.
#include "app/settings_command.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>

#include "app/command_table.h"
#include "app/exit_status.h"
#include "app/input_error.h"
#include "app/option_reader.h"
#include "app/setting_options.h"
#include "platform/qt_user_interface.h"
#include "platform/user_interface_factory.h"
#include "plugin/platform_error.h"
#include "plugin/plugin_constants.h"
#include "settings/persistence.h"
#include "settings/settings_dialog.h"
#include "settings/settings_form.h"
#include "store/ini_document.h"
#include "store/ini_settings_store.h"
#include "store/settings_file.h"
#include "text/latin1_utf8.h"

namespace vesk {

namespace {

constexpr int kSuccess = 0;

// With neither show nor assignments set, Run opens the dialog. An unset settings_file leaves the
// choice of file to ResolveSettingsFile.
struct SettingsOptions {
  std::string profile = std::string(kDefaultSection);
  std::optional<std::filesystem::path> settings_file;
  bool show = false;
  bool help = false;
  std::vector<SettingAssignment> assignments;  // checked, in the order given
};

// Every assignment is checked here, before anything is written.
SettingsOptions ParseOptions(const std::vector<std::string>& args) {
  // The handlers in the table fill this object through references, so it must be declared before
  // the table and outlive the call to ReadCommandLine.
  SettingsOptions options;
  const Option table[] = {
      {"--profile", OptionKind::Value,
       [&](const std::string& value) { options.profile = CheckProfileName(value); }},
      {"--settings", OptionKind::Value,
       [&](const std::string& value) { options.settings_file = CheckSettingsFile(value); }},
      {"--show", OptionKind::Flag, [&](const std::string& /*value*/) { options.show = true; }},
      {"--set", OptionKind::Values,
       [&](const std::string& value) {
         SettingAssignment assignment = CheckSettingAssignment(value);
         // What the settings file itself cannot hold.
         if (auto problem = UnstorableValue(assignment.value)) {
           throw UsageError("--set " + std::string(assignment.key->name) + ": " + *problem);
         }
         options.assignments.push_back(std::move(assignment));
       }},
  };
  const CommandLine line = ReadCommandLine(args, table);
  options.help = line.help;
  // Stray words are let pass when help is asked for, so the usage is shown instead of an error.
  if (!line.help && !line.operands.empty()) {
    throw UsageError("unknown argument \"" + line.operands.front() + "\"");
  }
  return options;
}

// Flushes `out`; tells on `err` when not all of `what` reached standard
// output.
bool Delivered(std::ostream& out, std::ostream& err, const char* what) {
  // Buffered output may fail only when flushed, on a full disk for example, so the test comes
  // after the flush. A stream keeps its failed state, so this one test also covers the writes
  // before it.
  out.flush();
  if (out) return true;
  err << "vesk settings: " << what << " could not be written to standard output.\n";
  return false;
}

// Tells the user that nothing was saved to a file found broken.
int NotSaved(const IniSettingsStore& store, std::ostream& err) {
  err << "vesk settings: nothing was saved to " << store.file().string() << ".\n";
  return kFailureStatus;
}

// Tells the user that the file could not be read again while it was being
// written, so that some of the settings were not saved.
int NotAllSaved(const IniSettingsStore& store, std::ostream& err) {
  err << "vesk settings: not every setting was saved to " << store.file().string() << ".\n";
  return kFailureStatus;
}

// Makes the interface first, so a missing display ends the command before any setting is loaded.
// Then the settings go from the store into the form, through the dialog, and back from the form to
// the store. The form is read as soon as ShowSettingsDialog returns, which therefore has to be
// after the user closed it.
int EditInDialog(IniSettingsStore& store, const std::string& profile, std::ostream& out,
                 std::ostream& err, const DialogInterfaceFactory& make_dialog_interface) {
  // Calling an empty std::function would throw, so a missing factory is treated like one that
  // finds no display.
  const std::unique_ptr<UserInterface> ui =
      make_dialog_interface ? make_dialog_interface() : nullptr;
  if (ui == nullptr) {
    err << "vesk settings: no display, so the settings dialog cannot be shown; use --show and "
           "--set, or edit the settings file: "
        << store.file().string() << '\n';
    return kInputErrorStatus;
  }
  ProfileSettings settings;
  LoadProfileSettings(store, profile, settings);
  Settings form;
  form.SetTitle(std::string(kDisplayName));
  FillSettingsForm(form, settings);
  ui->ShowSettingsDialog(form);
  // Reads into the same object that was loaded. SaveProfileSettings is given no profile name, so
  // it depends on what LoadProfileSettings left there; a fresh object would not do.
  ReadSettingsForm(form, settings);
  // Asked before and after saving, because the store can stop being writable while it is written.
  // The first case means that nothing was saved, the second that a part may have been.
  if (!store.writable()) return NotSaved(store, err);
  SaveProfileSettings(store, settings);
  if (!store.writable()) return NotAllSaved(store, err);
  out << "Saved the settings of profile " << Utf8FromLatin1(profile) << " in "
      << store.file().string() << ".\n";
  // The settings are already in the file here, so a failure status from this line does not mean
  // that they were lost.
  return Delivered(out, err, "the confirmation that they were saved") ? kSuccess : kFailureStatus;
}

// Chooses between the usage, the dialog, and the --set and --show pair, which may be combined. The
// options are parsed in full before the store is constructed, so a usage error leaves the settings
// file untouched.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const DialogInterfaceFactory& make_dialog_interface) {
  const SettingsOptions options = ParseOptions(args);
  if (options.help) {
    out << SettingsCommandUsage();
    return Delivered(out, err, "the usage") ? kSuccess : kFailureStatus;
  }
  const std::vector<SettingAssignment>& assignments = options.assignments;
  // The warning callback holds a reference to err, which the caller owns and which outlives this
  // store.
  IniSettingsStore store(
      ResolveSettingsFile(options.settings_file),
      [&err](const std::string& warning) { err << "vesk settings: " << warning << '\n'; },
      std::string(kDisplayName));

  if (!options.show && assignments.empty()) {
    return EditInDialog(store, options.profile, out, err, make_dialog_interface);
  }
  if (!assignments.empty()) {
    if (!store.writable()) return NotSaved(store, err);
    // Written in the order given, so when a key is named twice the later value is the last one
    // written.
    for (const SettingAssignment& assignment : assignments) {
      store.Write(std::string(kDisplayName), options.profile, std::string(assignment.key->name),
                  assignment.value);
    }
    if (!store.writable()) return NotAllSaved(store, err);
  }
  // Comes after the writes and loads from the same store, so --set with --show prints the settings
  // with the new values in them.
  if (options.show) {
    ProfileSettings settings;
    LoadProfileSettings(store, options.profile, settings);
    for (const SettingKey& key : SettingKeys()) {
      out << key.name << '=' << Utf8FromLatin1(SettingText(settings, key)) << '\n';
    }
    if (!Delivered(out, err, "the settings")) return kFailureStatus;
  }
  return kSuccess;
}

}  // namespace

// The count of 27 is plain text here, while --show loops over SettingKeys(); a change to that
// table needs a change to this text and to the header's comment.
std::string SettingsCommandUsage() {
  return "usage: vesk settings [--profile NAME] [--settings FILE] [--show] [--set KEY=VALUE ...]\n"
         "\n"
         "Edits the settings of a host profile (\"Default\" without --profile) in the\n"
         "settings dialog, and saves them when the dialog is closed.\n"
         "\n"
         "  --profile NAME    the profile whose section is read and written: any name\n"
         "                    but the empty one, of characters up to U+00FF; it is the\n"
         "                    [NAME] of its section, with a line end, \"]\", a space at\n"
         "                    either end or a leading \";\" or \"#\" written as %XX (hex)\n"
         "  --settings FILE   the settings file; else the file that VESK_SETTINGS names,\n"
         "                    else $XDG_CONFIG_HOME (or ~/.config)/Korvath Communication\n"
         "                    Parser/settings.ini\n"
         "  --show            print the 27 settings as the plugin reads them for the\n"
         "                    profile (with the fallback to \"Default\"), KEY=VALUE a line\n"
         "  --set KEY=VALUE   write settings to the profile's section; switches take 0 or 1\n"
         "\n"
         "With --show or --set no dialog is shown. Exit status: 0 done, 1 the settings\n"
         "could not be read, saved or shown, 2 a usage error or no display for the dialog.\n";
}

// Turns the two expected kinds of exception into a message and a status: wrong words give
// kInputErrorStatus, a store that fails gives kFailureStatus. Other exceptions go on to the
// caller.
int RunSettingsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       const DialogInterfaceFactory& make_dialog_interface) {
  try {
    return Run(args, out, err, make_dialog_interface);
  } catch (const UsageError& error) {
    err << UsageErrorText("vesk settings", "settings", error.what());
    return kInputErrorStatus;
  } catch (const SettingsStoreError& error) {
    err << "vesk settings: " << error.what() << '\n';
    return kFailureStatus;
  }
}

int RunSettingsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // The factory is called only when the dialog is needed, so --show and --set work without a
  // display. Its return type is spelled out because nullptr and the pointer to QtUserInterface are
  // different types, from which none could be deduced.
  return RunSettingsCommand(args, out, err, []() -> std::unique_ptr<UserInterface> {
    if (!DisplayAvailable()) return nullptr;
    return std::make_unique<QtUserInterface>();
  });
}

int RunSettingsCommandLine(const CommandCall& call) {
  return RunSettingsCommand(call.arguments, std::cout, std::cerr);
}

}  // namespace vesk
