// Whole-file reads of the vesk command's own input files (scripts). Failures
// are InputErrors that name the file.
#pragma once

#include <filesystem>
#include <string>

namespace vesk {

// The bytes of the file at `path`. Throws InputError when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace vesk
