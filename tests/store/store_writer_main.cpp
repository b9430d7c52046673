// A second program that writes to a settings file, so that the tests can
// show what another process sees of the store and what it leaves of it.
// Usage: vesk_store_writer FILE SECTION KEY VALUE [SECTION KEY VALUE ...]
#include <iostream>
#include <string>

#include "plugin/platform_error.h"
#include "store/ini_settings_store.h"

int main(int argc, char** argv) {
  if (argc < 5 || (argc - 2) % 3 != 0) {
    std::cerr << "usage: vesk_store_writer FILE SECTION KEY VALUE ...\n";
    return 2;
  }
  vesk::IniSettingsStore store(
      argv[1], [](const std::string& warning) { std::cerr << warning << '\n'; },
      "Korvath Communication Parser");
  try {
    for (int i = 2; i + 2 < argc; i += 3) {
      store.Write("Korvath Communication Parser", argv[i], argv[i + 1], argv[i + 2]);
    }
  } catch (const vesk::SettingsStoreError& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
  return 0;
}
