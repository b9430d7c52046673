// Runs the fuzz target over saved inputs without libFuzzer, so that the
// corpus and any crash reproducer can be replayed by any compiler:
//   vesk_fuzz_replay FILE_OR_DIRECTORY...

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Supplied by the fuzz target at link time. A broken invariant aborts the process inside this
// call, so the replay ends at the first failing input and prints no ok line for it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool Replay(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "vesk_fuzz_replay: cannot read %s\n", path.string().c_str());
    return false;
  }
  const std::string input((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  std::printf("ok %s (%zu bytes)\n", path.string().c_str(), input.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: vesk_fuzz_replay FILE_OR_DIRECTORY...\n", stderr);
    return 2;
  }
  bool all_read = true;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path argument(argv[i]);
    if (std::filesystem::is_directory(argument)) {
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::directory_iterator(argument)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
      // Directory iteration has no fixed order; sorting makes each replay of a corpus run its
      // files in the same sequence.
      std::sort(files.begin(), files.end());
      // Replay stands left of the && so that it still runs after an earlier file could not be
      // read.
      for (const auto& file : files) all_read = Replay(file) && all_read;
    } else {
      all_read = Replay(argument) && all_read;
    }
  }
  // 1 means that some file could not be read, 2 above a missing argument.
  return all_read ? 0 : 1;
}
