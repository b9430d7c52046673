// A fresh directory under the system's temporary directory for one test,
// removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

namespace vesk {

class TempDirectory {
 public:
  // A name no directory had: create_directory makes it only when it is new.
  TempDirectory() {
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::filesystem::path candidate =
          std::filesystem::temp_directory_path() / ("vesk-test-" + std::to_string(seed()));
      if (std::filesystem::create_directory(candidate)) {
        path_ = candidate;
        return;
      }
    }
    throw std::runtime_error("no new temporary directory could be made");
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  ~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Of this test's own: the app library has a ReadWholeFile of its own, which
// the code under test must keep calling (one inline definition of the same
// name would take the place of both at link time).
namespace {

inline std::string ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void WriteWholeFile(const std::filesystem::path& file, const std::string& content) {
  // Replaces earlier content; the stream closes on return, so a reader started afterwards finds
  // the bytes written.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
}

}  // namespace

}  // namespace vesk
