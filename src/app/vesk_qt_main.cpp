// vesk-qt: runs every command of vesk; vesk hands it those that need Qt.
#include <filesystem>

#include "app/command_line.h"
#include "app/command_table.h"
#include "system/process_signals.h"

namespace {

constexpr auto kCommands = vesk::CommandTable<true>();

std::filesystem::path DataFolder() {
  return vesk::ProgramDataFolder(VESK_INSTALLED_DATA_DIR, VESK_DATA_DIR);
}

}  // namespace

int main(int argc, char** argv) {
  vesk::PrepareStandardStreams();
  return vesk::RunCommandLine(argc, argv, kCommands, DataFolder);
}
