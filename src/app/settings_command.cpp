// The settings command of vesk.
#include "app/settings_command.h"

#include <filesystem>
#include <optional>
#include <string_view>

#include "app/latin1.h"
#include "platform/ini_document.h"
#include "platform/qt_settings_store.h"
#include "platform/qt_user_interface.h"
#include "platform/settings_file.h"
#include "platform/user_interface_factory.h"
#include "plugin/platform_error.h"
#include "plugin/plugin_constants.h"
#include "settings/persistence.h"
#include "settings/profile_name.h"
#include "settings/settings_dialog.h"
#include "settings/settings_form.h"

namespace vesk {

namespace {

constexpr int kSuccess = 0;
constexpr int kStoreFailure = 1;
constexpr int kUsageFailure = 2;

struct SettingsOptions {
  std::string profile = std::string(kDefaultSection);
  std::optional<std::filesystem::path> settings_file;
  bool show = false;
  bool help = false;
  std::vector<std::string> assignments;  // KEY=VALUE, as given
};

struct Assignment {
  const SettingKey* key = nullptr;
  std::string value;  // in the store's characters
};

class UsageError {
 public:
  explicit UsageError(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

// The value of an option given as "--name VALUE" or "--name=VALUE".
std::optional<std::string> OptionValue(const std::vector<std::string>& args, std::size_t& i,
                                       std::string_view name) {
  const std::string& word = args[i];
  if (word == name) {
    if (i + 1 >= args.size()) throw UsageError(std::string(name) + " needs a value");
    return args[++i];
  }
  if (word.size() > name.size() && word.starts_with(name) && word[name.size()] == '=') {
    return word.substr(name.size() + 1);
  }
  return std::nullopt;
}

std::string StoreText(const std::string& utf8, const std::string& what) {
  Latin1Problem problem;
  std::optional<std::string> text = DecodeLatin1(utf8, &problem);
  if (!text) throw UsageError(what + ": " + problem.message);
  return *text;
}

SettingsOptions ParseOptions(const std::vector<std::string>& args) {
  SettingsOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--help" || word == "-h") {
      options.help = true;
    } else if (word == "--show") {
      options.show = true;
    } else if (auto profile = OptionValue(args, i, "--profile")) {
      options.profile = StoreText(*profile, "the profile name");
      if (auto problem = ProfileNameProblem(options.profile)) {
        throw UsageError("--profile: " + *problem);
      }
    } else if (auto file = OptionValue(args, i, "--settings")) {
      if (file->empty()) throw UsageError("--settings needs a file name");
      options.settings_file = std::filesystem::path(*file);
    } else if (word == "--set" || word.starts_with("--set=")) {
      if (word != "--set") {
        options.assignments.push_back(word.substr(6));
        continue;
      }
      const std::size_t first = options.assignments.size();
      while (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
        options.assignments.push_back(args[++i]);
      }
      if (options.assignments.size() == first) throw UsageError("--set needs KEY=VALUE");
    } else {
      throw UsageError("unknown argument \"" + word + "\"");
    }
  }
  return options;
}

// Checks every assignment before anything is written.
std::vector<Assignment> CheckAssignments(const std::vector<std::string>& assignments) {
  std::vector<Assignment> checked;
  for (const std::string& assignment : assignments) {
    const std::size_t equals = assignment.find('=');
    if (equals == std::string::npos) {
      throw UsageError("\"" + assignment + "\" is not KEY=VALUE");
    }
    const std::string name = assignment.substr(0, equals);
    const SettingKey* key = FindSettingKey(name);
    if (key == nullptr) throw UsageError("unknown setting \"" + name + "\"");
    std::string value = StoreText(assignment.substr(equals + 1), "the value of " + name);
    if (auto problem = UnstorableValue(value)) throw UsageError(name + ": " + *problem);
    if (key->kind == SettingKind::Switch && value != "0" && value != "1") {
      throw UsageError(name + " is a switch: its value is 0 or 1, not \"" +
                       assignment.substr(equals + 1) + "\"");
    }
    checked.push_back({key, std::move(value)});
  }
  return checked;
}

// Tells the user that nothing was saved to a file found broken.
int NotSaved(const QtSettingsStore& store, std::ostream& err) {
  err << "vesk settings: nothing was saved to " << store.file().string() << ".\n";
  return kStoreFailure;
}

int EditInDialog(QtSettingsStore& store, const std::string& profile, std::ostream& out,
                 std::ostream& err, const DialogInterfaceFactory& make_dialog_interface) {
  const std::unique_ptr<UserInterface> ui =
      make_dialog_interface ? make_dialog_interface() : nullptr;
  if (ui == nullptr) {
    err << "vesk settings: no display, so the settings dialog cannot be shown; use --show and "
           "--set, or edit the settings file: "
        << store.file().string() << '\n';
    return kUsageFailure;
  }
  ProfileSettings settings;
  LoadProfileSettings(store, profile, settings);
  Settings form;
  form.SetTitle(std::string(kDisplayName));
  FillSettingsForm(form, settings);
  ui->ShowSettingsDialog(form);
  ReadSettingsForm(form, settings);
  if (!store.writable()) return NotSaved(store, err);
  SaveProfileSettings(store, settings);
  out << "Saved the settings of profile " << EncodeLatin1(profile) << " in "
      << store.file().string() << ".\n";
  return kSuccess;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const DialogInterfaceFactory& make_dialog_interface) {
  const SettingsOptions options = ParseOptions(args);
  if (options.help) {
    out << SettingsCommandUsage();
    return kSuccess;
  }
  const std::vector<Assignment> assignments = CheckAssignments(options.assignments);
  QtSettingsStore store(
      ResolveSettingsFile(options.settings_file),
      [&err](const std::string& warning) { err << "vesk settings: " << warning << '\n'; },
      std::string(kDisplayName));

  if (!options.show && assignments.empty()) {
    return EditInDialog(store, options.profile, out, err, make_dialog_interface);
  }
  if (!assignments.empty()) {
    if (!store.writable()) return NotSaved(store, err);
    for (const Assignment& assignment : assignments) {
      store.Write(std::string(kDisplayName), options.profile, std::string(assignment.key->name),
                  assignment.value);
    }
  }
  if (options.show) {
    ProfileSettings settings;
    LoadProfileSettings(store, options.profile, settings);
    for (const SettingKey& key : SettingKeys()) {
      out << key.name << '=' << EncodeLatin1(SettingText(settings, key)) << '\n';
    }
    out.flush();
    if (!out) {
      err << "vesk settings: the settings could not be written to standard output.\n";
      return kStoreFailure;
    }
  }
  return kSuccess;
}

}  // namespace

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

int RunSettingsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       const DialogInterfaceFactory& make_dialog_interface) {
  try {
    return Run(args, out, err, make_dialog_interface);
  } catch (const UsageError& error) {
    err << "vesk settings: " << error.message() << "\n\n" << SettingsCommandUsage();
    return kUsageFailure;
  } catch (const SettingsStoreError& error) {
    err << "vesk settings: " << error.what() << '\n';
    return kStoreFailure;
  }
}

int RunSettingsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunSettingsCommand(args, out, err, []() -> std::unique_ptr<UserInterface> {
    if (!DisplayAvailable()) return nullptr;
    return std::make_unique<QtUserInterface>();
  });
}

}  // namespace vesk
