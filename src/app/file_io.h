// Whole-file reads and all-or-nothing writes for the vesk command's own files
// (scripts, traces). Failures are InputErrors that name the file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vesk {

// The bytes of the file at `path`. Throws InputError when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

// Writes `content` to `path` through a temporary file in the same directory
// that is renamed over it at the end, so that `path` holds either its old
// content or all of the new. Throws InputError when that fails.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view content);

}  // namespace vesk
