/*
 * Matches the program's arguments against a table of commands that the caller supplies, and turns
 * whatever a command returns or throws into an exit status. RunCommandLine sets up the cleanup on
 * signals first and then calls Run, which answers help and version requests itself and passes
 * other names to the table. Usage and input errors are caught in Run, where the command's prefix
 * is at hand; what is left reaches the handlers in RunCommandLine.
 */
#include "app/command_line.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "app/input_error.h"
#include "app/option_reader.h"
#include "app/output_error.h"
#include "app/output_file.h"
#include "app/program_files.h"
#include "plugin/plugin_constants.h"
#include "system/process_signals.h"

namespace vesk {
namespace {

// Each command's line starts at this column, after its name.
constexpr std::size_t kSummaryColumn = 13;

std::string Usage(std::span<const Command> commands) {
  std::string usage = "usage: vesk COMMAND [ARGUMENTS]\n\nCommands:\n";
  for (const Command& each : commands) {
    usage += "  ";
    usage += each.name;
    // Pads to the column: a name of 6 characters gets 13 - 2 - 6 = 5 blanks. The subtraction is
    // unsigned, so a name must have at most 11 characters.
    usage.append(kSummaryColumn - 2 - each.name.size(), ' ');
    usage += each.summary;
    usage += '\n';
  }
  return usage +
         "\n'vesk COMMAND --help' describes a command's options; 'vesk --version' prints\n"
         "the version.\n";
}

int Run(const std::vector<std::string>& arguments, std::span<const Command> commands,
        std::filesystem::path (*data_folder)()) {
  if (arguments.empty()) {
    // Usage nobody asked for goes to stderr with an error status; the help asked for below goes to
    // standard output with 0.
    std::fputs(Usage(commands).c_str(), stderr);
    return kInputErrorStatus;
  }
  const std::string& command = arguments.front();
  if (command == "--help" || command == "-h" || command == "help") {
    return PrintUsage(Usage(commands));
  }
  if (command == "--version") {
    return PrintUsage("vesk " + std::string(kVersionText) + "\n");
  }
  for (const Command& each : commands) {
    // An entry without a run function is passed over, so its name ends at the unknown command
    // message here; RunsInCompanion lets a caller recognise such a name.
    if (each.name != command || each.run == nullptr) continue;
    try {
      // The command gets only the arguments after its own name, and the data folder as a function,
      // not called here.
      return each.run({{arguments.begin() + 1, arguments.end()}, data_folder});
    } catch (const UsageError& error) {
      std::fputs(UsageErrorText(each.prefix, each.name, error.what()).c_str(), stderr);
      return kInputErrorStatus;
    } catch (const InputError& error) {
      // A fault of a file the command reads (a script, a log, the proxy's
      // configuration file), told as the command's.
      std::fprintf(stderr, "%s: %s\n", each.prefix, error.what());
      return kInputErrorStatus;
    }
  }
  std::fputs(UsageErrorText("vesk", "", "unknown command \"" + command + "\"").c_str(), stderr);
  return kInputErrorStatus;
}

}  // namespace

int RunCommandLine(int argc, char** argv, std::span<const Command> commands,
                   std::filesystem::path (*data_folder)()) {
  // A run stopped by a signal leaves no temporary file behind.
  StopOnSignals(&OutputFile::RemovePendingTemporaries);
  try {
    // Skips the program's name, so argc must be at least 1.
    return Run(std::vector<std::string>(argv + 1, argv + argc), commands, data_folder);
  } catch (const OutputClosed&) {
    // Ends as a filter in a pipeline does when its reader has gone: by the
    // signal, without a message, now that the outputs are cleaned up.
    EndAsBrokenPipe();
    // Reached only if EndAsBrokenPipe returns.
    return kFailureStatus;
  } catch (const OutputError& error) {
    std::fprintf(stderr, "vesk: %s\n", error.what());
    return kFailureStatus;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vesk: internal error: %s\n", error.what());
    return kFailureStatus;
  } catch (...) {
    std::fputs("vesk: internal error\n", stderr);
    return kFailureStatus;
  }
}

bool RunsInCompanion(std::span<const Command> commands, std::string_view name) {
  for (const Command& each : commands) {
    // The first entry of that name decides; an unknown name gives false.
    if (each.name == name) return each.run == nullptr;
  }
  return false;
}

int PrintUsage(std::string_view text) {
  OutputFile out = OutputFile::OnDescriptor(STDOUT_FILENO, "standard output");
  out.Write(text);
  out.Commit();
  return 0;
}

std::filesystem::path ProgramDataFolder(const std::filesystem::path& installed_relative,
                                        const std::filesystem::path& build_folder) {
  std::error_code error;
  const std::optional<std::filesystem::path> folder = RunningProgramFolder(error);
  // The error code is dropped: without a known program folder, the build folder serves.
  if (!folder) return build_folder;
  return FindDataFolder(*folder, installed_relative, build_folder);
}

}  // namespace vesk
