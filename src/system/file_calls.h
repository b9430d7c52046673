// The file calls whose form differs between POSIX and Windows, on the C
// library's descriptors (read, write, lseek, fstat and close are the same on
// both). Descriptors open in binary mode and are not inherited by programs
// that the process starts. Each call sets `error` (and returns -1 or false)
// when it fails, and clears it when it works.
#pragma once

#include <cstddef>
#include <filesystem>
#include <system_error>

namespace vesk {

// Opens `file` to read. With `without_waiting`, a FIFO or device is opened
// without waiting for a peer (for a caller that then refuses what is not a
// regular file).
int OpenToRead(const std::filesystem::path& file, std::error_code& error,
               bool without_waiting = false);

// Opens the existing `file` to write in place (a device, a FIFO), never as
// the process's controlling terminal.
int OpenToWrite(const std::filesystem::path& file, std::error_code& error);

// Creates and opens to read and write a new file named `name` with its last
// six characters (which must be "XXXXXX") replaced so that no file had the
// name; `name` then holds the name made.
int CreateUniqueFile(std::filesystem::path& name, std::error_code& error);

// Creates and opens to read and write a file of the system's temporary
// folder that no name leads to and that is gone when closed.
int CreateScratchFile(std::error_code& error);

// Gives the file on `descriptor` the permissions of `model`, or those of a
// new file when there is no `model`; with `keep_owner`, and only where the
// process may, also its owner. Does nothing on Windows, where a new file
// takes its folder's access rules.
bool KeepPermissionsOf(int descriptor, const std::filesystem::path& model, bool keep_owner,
                       std::error_code& error);

// As write(): the count written, or -1 with errno set; a pipe whose reader
// has gone is EPIPE on Windows too, whose C libraries may tell it otherwise.
long WriteSome(int descriptor, const char* bytes, std::size_t count);

// Hands what was written to `descriptor` to the disk.
bool SyncToDisk(int descriptor, std::error_code& error);

// Renames `from` over `to` in one step, replacing `to` when it exists, and
// makes the rename lasting (the folder's entry too).
bool ReplaceByRename(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::error_code& error);

}  // namespace vesk
