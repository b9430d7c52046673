// "vesk settings": shows, sets or edits (in the settings dialog) the
// settings of one host profile in the per-user settings store.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "plugin/user_interface.h"

namespace vesk {

// Makes the user interface that shows the settings dialog; nullptr when no
// display is available.
using DialogInterfaceFactory = std::function<std::unique_ptr<UserInterface>()>;

// The usage text of "vesk settings".
std::string SettingsCommandUsage();

// Runs "vesk settings" with `args`, the words after "settings":
//   [--profile NAME] [--settings FILE] [--show] [--set KEY=VALUE ...]
// Without --show or --set it opens the dialog for the profile (section
// "Default" without --profile) and saves its settings when it is closed.
// --set writes the given keys to the profile's section; --show then prints
// the 27 settings as the plugin reads them for the profile, KEY=VALUE a line.
// The store is the INI file of --settings, else of VESK_SETTINGS, else the
// user's default one. Names and values are UTF-8 on the command line and
// characters U+0000 to U+00FF in the store. Writes results to `out`, warnings
// and errors to `err`. Returns 0 on success, 1 when the store could not be
// read or written (a path that is no regular file, a file with a line that
// cannot be read) or --show or --help could not be written to `out`, 2 for a
// usage error (told as UsageErrorText(); an empty profile name among them) or
// when the dialog cannot be shown (DisplayAvailable()).
int RunSettingsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       const DialogInterfaceFactory& make_dialog_interface);

// The same with the Qt dialog where a window can be seen (DisplayAvailable()).
int RunSettingsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vesk
