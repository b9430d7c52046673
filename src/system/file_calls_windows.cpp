#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "system/file_calls.h"

namespace vesk {

namespace {

int Done(int result, std::error_code& error) {
  if (result < 0) {
    error = std::error_code(errno, std::generic_category());
  } else {
    error.clear();
  }
  return result;
}

int Open(const std::filesystem::path& file, int flags, std::error_code& error) {
  int descriptor = -1;
  const errno_t failure = ::_wsopen_s(&descriptor, file.c_str(), flags | _O_BINARY | _O_NOINHERIT,
                                      _SH_DENYNO, _S_IREAD | _S_IWRITE);
  if (failure != 0) errno = failure;
  return Done(failure != 0 ? -1 : descriptor, error);
}

// Makes a new file with the six characters before the end of `name`
// replaced, trying other names while one exists.
int CreateNew(std::filesystem::path& name, int flags, std::error_code& error) {
  static constexpr wchar_t kLetters[] =
      L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::wstring text = name.native();
  if (text.size() < 6) {
    error = std::make_error_code(std::errc::invalid_argument);
    return -1;
  }
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<std::size_t> letter(0, std::size(kLetters) - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (std::size_t i = text.size() - 6; i < text.size(); ++i) text[i] = kLetters[letter(random)];
    const int descriptor = Open(text, flags | _O_RDWR | _O_CREAT | _O_EXCL, error);
    if (descriptor >= 0 || error != std::errc::file_exists) {
      name = text;
      return descriptor;
    }
  }
  return -1;
}

}  // namespace

int OpenToRead(const std::filesystem::path& file, std::error_code& error,
               bool /*without_waiting*/) {
  // Opened so that another program may still remove the file meanwhile,
  // which the C library's own open refuses; a replace still waits until the
  // read is done (see ReplaceByRename). Opening never waits on Windows.
  const HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The C library's open tells the failure as errno, in the words of the
  // other systems (the file may be there by then: then it is read).
  if (handle == INVALID_HANDLE_VALUE) return Open(file, _O_RDONLY, error);
  const int descriptor =
      ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (descriptor < 0) {
    ::CloseHandle(handle);
    return Done(-1, error);
  }
  error.clear();
  return descriptor;
}

int OpenToWrite(const std::filesystem::path& file, std::error_code& error) {
  return Open(file, _O_WRONLY, error);
}

int CreateUniqueFile(std::filesystem::path& name, std::error_code& error) {
  return CreateNew(name, 0, error);
}

int CreateScratchFile(std::error_code& error) {
  std::filesystem::path name = std::filesystem::temp_directory_path(error);
  if (error) return -1;
  name /= "vesk-scratch.XXXXXX";
  // A file that Windows removes when it is closed, as an open file cannot be
  // removed before.
  return CreateNew(name, _O_TEMPORARY | _O_SHORT_LIVED, error);
}

bool KeepPermissionsOf(int /*descriptor*/, const std::filesystem::path& /*model*/,
                       bool /*keep_owner*/, std::error_code& error) {
  error.clear();
  return true;
}

long WriteSome(int descriptor, const char* bytes, std::size_t count) {
  // Blocks larger than the C library's count are written in parts.
  const auto part = static_cast<unsigned int>(std::min<std::size_t>(count, 1U << 30));
  const int written = ::_write(descriptor, bytes, part);
  if (written < 0) {
    const DWORD failure = ::GetLastError();
    if (failure == ERROR_NO_DATA || failure == ERROR_BROKEN_PIPE) errno = EPIPE;
  }
  return written;
}

bool SyncToDisk(int descriptor, std::error_code& error) {
  return Done(::_commit(descriptor), error) == 0;
}

bool ReplaceByRename(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::error_code& error) {
  // rename() refuses a name that exists on Windows; this is its atomic
  // replace, written through to the disk. Windows refuses to replace a file
  // while another program reads it: reads are short, so the replace is
  // tried again for a while.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    if (::MoveFileExW(from.c_str(), to.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
      error.clear();
      return true;
    }
    const DWORD failure = ::GetLastError();
    if ((failure != ERROR_ACCESS_DENIED && failure != ERROR_SHARING_VIOLATION) ||
        std::chrono::steady_clock::now() > deadline) {
      error = std::error_code(static_cast<int>(failure), std::system_category());
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace vesk
