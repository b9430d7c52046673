// vesk: runs "vesk replay" itself and hands the commands that need Qt to the
// vesk-qt beside it (or in the companion folder once installed), so that a
// replay starts without loading Qt's libraries. A build without Qt has only
// replay.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "app/command_line.h"
#include "app/command_table.h"
#include "app/exit_status.h"
#include "app/program_files.h"
#include "system/process_signals.h"

namespace {

constexpr auto kCommands = vesk::CommandTable<false>();

std::filesystem::path DataFolder() {
  return vesk::ProgramDataFolder(VESK_INSTALLED_DATA_DIR, VESK_DATA_DIR);
}

#ifdef VESK_QT_COMPANION
// Replaces this process with the companion, given the same arguments; returns
// only when it cannot be started.
int RunCompanion(char** argv) {
  std::error_code error;
  const std::optional<std::filesystem::path> folder = vesk::RunningProgramFolder(error);
  if (!folder) {
    std::fprintf(stderr, "vesk: cannot find %s: %s\n", VESK_QT_COMPANION, error.message().c_str());
    return vesk::kFailureStatus;
  }
  const std::optional<std::filesystem::path> companion =
      vesk::FindCompanion(*folder, VESK_INSTALLED_COMPANION_DIR, VESK_QT_COMPANION);
  if (!companion) {
    std::fprintf(stderr, "vesk: cannot find %s in %s or %s\n", VESK_QT_COMPANION, folder->c_str(),
                 (*folder / VESK_INSTALLED_COMPANION_DIR).lexically_normal().c_str());
    return vesk::kFailureStatus;
  }
  ::execv(companion->c_str(), argv);
  std::fprintf(stderr, "vesk: cannot run %s: %s\n", companion->c_str(), std::strerror(errno));
  return vesk::kFailureStatus;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  vesk::PrepareStandardStreams();
#ifdef VESK_QT_COMPANION
  // Before any signal is set: the companion sees them as this process got them.
  if (argc > 1 && vesk::RunsInCompanion(kCommands, argv[1])) return RunCompanion(argv);
#endif
  return vesk::RunCommandLine(argc, argv, kCommands, DataFolder);
}
