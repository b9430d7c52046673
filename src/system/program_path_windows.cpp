#include <windows.h>

#include <string>

#include "system/program_path.h"

namespace vesk {

std::optional<std::filesystem::path> RunningProgramPath(std::error_code& error) {
  // The length is not told in advance: the buffer grows until the name fits.
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) {
      error = std::error_code(static_cast<int>(::GetLastError()), std::system_category());
      return std::nullopt;
    }
    if (length < name.size()) {
      name.resize(length);
      error.clear();
      return std::filesystem::path(name);
    }
    name.resize(name.size() * 2);
  }
}

}  // namespace vesk
