#include <io.h>
#include <windows.h>

#include <string>
#include <string_view>

#include "system/file_identity.h"

namespace vesk {
namespace {

// What Windows tells of an open file: its volume and its number there, its
// size and when it was last written.
std::optional<BY_HANDLE_FILE_INFORMATION> InformationOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (handle == INVALID_HANDLE_VALUE || ::GetFileInformationByHandle(handle, &information) == 0) {
    return std::nullopt;
  }
  return information;
}

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information, bool regular) {
  return FileIdentity{information.dwVolumeSerialNumber,
                      (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow,
                      regular && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0};
}

// The file `path` leads to, open for its attributes only (a folder too),
// sharing it with every other use.
std::optional<BY_HANDLE_FILE_INFORMATION> InformationOf(const std::filesystem::path& path) {
  const HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  auto information = InformationOf(handle);
  if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  return information;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  const auto information = InformationOf(path);
  if (!information) return std::nullopt;
  // A name leads to a disk file or a folder, never to a pipe or console.
  return IdentityOf(*information, true);
}

std::optional<FileIdentity> IdentityOf(int descriptor) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const bool disk_file = ::GetFileType(handle) == FILE_TYPE_DISK;
  if (const auto information = InformationOf(handle)) return IdentityOf(*information, disk_file);
  // A pipe or a console has no number of its own: it is the same only as
  // itself.
  return FileIdentity{0, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle)),
                      false};
}

std::optional<std::filesystem::path> PathOf(int descriptor) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()), 0);
    if (length == 0) return std::nullopt;
    if (length < name.size()) {
      name.resize(length);
      // The name comes as "\\?\C:\..."; a drive's files are named without
      // that prefix elsewhere.
      constexpr std::wstring_view kLong = L"\\\\?\\";
      if (name.starts_with(kLong) && name.size() > kLong.size() + 1 &&
          name[kLong.size() + 1] == L':') {
        name.erase(0, kLong.size());
      }
      return std::filesystem::path(name);
    }
    name.resize(length);
  }
}

FileVersion VersionOf(const std::filesystem::path& path) {
  const auto information = InformationOf(path);
  if (!information) return {};
  const std::uint64_t written = (std::uint64_t{information->ftLastWriteTime.dwHighDateTime} << 32) |
                                information->ftLastWriteTime.dwLowDateTime;
  return {true, (std::uintmax_t{information->nFileSizeHigh} << 32) | information->nFileSizeLow,
          static_cast<std::int64_t>(written) * 100, IdentityOf(*information, true)};
}

}  // namespace vesk
