// vesk_generate: writes generated game output to standard output, for logs of
// any size (a gigabyte for a memory run, a few megabytes for a replay).
//   vesk_generate --bytes N [--seed S] > file

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bench/game_output_generator.h"

namespace {

constexpr const char* kUsage = "usage: vesk_generate --bytes N [--seed S] > file\n";

// Reads a whole argument as an unsigned decimal number.
bool ParseCount(const char* text, std::uint64_t& value) {
  if (text == nullptr || *text < '0' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long parsed = std::strtoull(text, &end, 10);
  if (errno != 0 || *end != '\0') return false;
  value = parsed;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t bytes = 0;
  std::uint64_t seed = 1;
  bool have_bytes = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (option == "--bytes" && ParseCount(value, bytes)) {
      have_bytes = true;
      ++i;
    } else if (option == "--seed" && ParseCount(value, seed)) {
      ++i;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (!have_bytes) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  bool failed = false;
  vesk::bench::GenerateGameOutput(seed, bytes, [&failed](std::string_view piece) {
    if (!failed && std::fwrite(piece.data(), 1, piece.size(), stdout) != piece.size()) {
      failed = true;
    }
  });
  if (std::fflush(stdout) != 0) failed = true;
  if (failed) {
    std::perror("vesk_generate: writing standard output");
    return 1;
  }
  return 0;
}
