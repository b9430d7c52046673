/*
 * Exercises the low-level file calls on real files in a temporary folder. The calls that open a
 * file hand back a descriptor, negative on failure with the reason in the error code, and the test
 * must close it. Together the tests cover the steps of replacing a file whole: create a uniquely
 * named one, write it, sync it, close it and rename it over the old one.
 */
#include "system/file_calls.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "platform/temp_directory.h"

namespace vesk {
namespace {

// Reads until read() gives 0 at the end of the file or a negative number on failure. The check on
// the descriptor is an EXPECT because a gtest ASSERT can't be used in a function that returns a
// value.
std::string ReadThrough(const std::filesystem::path& file) {
  std::error_code error;
  const int descriptor = OpenToRead(file, error);
  EXPECT_GE(descriptor, 0) << error.message();
  std::string bytes;
  char block[256];
  for (long got; (got = ::read(descriptor, block, sizeof block)) > 0;) {
    bytes.append(block, static_cast<std::size_t>(got));
  }
  ::close(descriptor);
  return bytes;
}

// Line ends and Ctrl-Z pass as they are: no text mode turns them.
TEST(FileCallsTest, ReadsAndWritesBytesAsTheyAre) {
  TempDirectory folder;
  // The literal is split because "\x1ac" would be read as one hex escape. The length, 8, counts
  // each CR, LF and Ctrl-Z as one byte.
  const std::string bytes(
      "a\r\nb\n\x1a"
      "c\r",
      8);
  // The call replaces the pattern in this variable with the name it made, which is why the file
  // can be read back through it below.
  std::filesystem::path name = folder.path() / "out.XXXXXX";
  std::error_code error;
  const int descriptor = CreateUniqueFile(name, error);
  ASSERT_GE(descriptor, 0) << error.message();
  EXPECT_EQ(WriteSome(descriptor, bytes.data(), bytes.size()), static_cast<long>(bytes.size()));
  EXPECT_TRUE(SyncToDisk(descriptor, error)) << error.message();
  ::close(descriptor);
  EXPECT_EQ(ReadThrough(name), bytes);
}

TEST(FileCallsTest, AUniqueFileNeverTakesANameThatIsThere) {
  TempDirectory folder;
  std::set<std::filesystem::path> names;
  // The files stay in the folder, so each round has to avoid the names of the rounds before;
  // insert() reports a repeated one.
  for (int i = 0; i < 20; ++i) {
    std::filesystem::path name = folder.path() / ".settings.ini.new-XXXXXX";
    std::error_code error;
    const int descriptor = CreateUniqueFile(name, error);
    ASSERT_GE(descriptor, 0) << error.message();
    ::close(descriptor);
    EXPECT_EQ(name.parent_path(), folder.path());
    EXPECT_TRUE(name.filename().string().starts_with(".settings.ini.new-")) << name;
    EXPECT_TRUE(names.insert(name).second) << name;
  }
}

TEST(FileCallsTest, ARenameReplacesTheFileThatIsThere) {
  TempDirectory folder;
  WriteWholeFile(folder.path() / "settings.ini", "old");
  WriteWholeFile(folder.path() / "new", "new");
  std::error_code error;
  ASSERT_TRUE(ReplaceByRename(folder.path() / "new", folder.path() / "settings.ini", error))
      << error.message();
  EXPECT_EQ(ReadWholeFile(folder.path() / "settings.ini"), "new");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "new"));
}

// A reader of the file (Windows refuses to replace a file that one has open)
// that lets go soon does not make the replace fail.
TEST(FileCallsTest, ARenameWaitsOutAShortReader) {
  TempDirectory folder;
  WriteWholeFile(folder.path() / "settings.ini", "old");
  WriteWholeFile(folder.path() / "new", "new");
  // Held by pointer so that the other thread can close the file by destroying the stream while
  // this one is inside the rename.
  auto reader = std::make_unique<std::ifstream>(folder.path() / "settings.ini", std::ios::binary);
  ASSERT_TRUE(reader->is_open());
  std::thread closer([&reader] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    reader.reset();
  });
  std::error_code error;
  const bool replaced =
      ReplaceByRename(folder.path() / "new", folder.path() / "settings.ini", error);
  // Joined before the ASSERT, which leaves the test on failure: destroying a thread that is still
  // joinable would end the whole program.
  closer.join();
  ASSERT_TRUE(replaced) << error.message();
  EXPECT_EQ(ReadWholeFile(folder.path() / "settings.ini"), "new");
}

TEST(FileCallsTest, AMissingFileIsToldInTheUsualWords) {
  TempDirectory folder;
  std::error_code error;
  EXPECT_LT(OpenToRead(folder.path() / "no-such.log", error), 0);
  EXPECT_EQ(error.message(), "No such file or directory");
}

}  // namespace
}  // namespace vesk
