/*
 * Checks how a program finds its data folder and its companion program, starting from the folder
 * it runs in. The fixture lays out an install tree and a source folder without files, and the
 * tests add files to change which candidate wins. The last test asks for the folder of the running
 * test program itself.
 */
#include "app/program_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/temp_directory.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;

// A tree laid out as an install is: usr/bin, usr/libexec/vesk, usr/share/vesk.
class ProgramFilesTest : public ::testing::Test {
 protected:
  ProgramFilesTest() {
    // Only folders are made, so at the start of a test no lookup can succeed by finding a file.
    for (const char* folder : {"usr/bin", "usr/libexec/vesk", "usr/share/vesk", "source/data"}) {
      fs::create_directories(tree_.path() / folder);
    }
  }
  fs::path Path(const char* name) const { return tree_.path() / name; }

  TempDirectory tree_;
};

TEST_F(ProgramFilesTest, TheInstalledDataFolderWinsWhenItHoldsTheCommandFile) {
  WriteWholeFile(Path("usr/share/vesk/Vesk.dat"), "veskon 90576\n");
  // Paths compare by their text, so the result must come back without the "..":
  // usr/bin/../share/vesk would not equal usr/share/vesk.
  EXPECT_EQ(FindDataFolder(Path("usr/bin"), "../share/vesk", Path("source/data")),
            Path("usr/share/vesk"));
  EXPECT_EQ(FindDataFolder(Path("usr/libexec/vesk"), "../../share/vesk", Path("source/data")),
            Path("usr/share/vesk"));
}

TEST_F(ProgramFilesTest, TheBuildTreeUsesTheSourceDataFolder) {
  // The build tree has no share/vesk beside it; an empty one is no data folder either.
  EXPECT_EQ(FindDataFolder(Path("usr/bin"), "../share/vesk", Path("source/data")),
            Path("source/data"));
  // A relative folder that does not exist gives the same fallback as one that exists but is empty.
  EXPECT_EQ(FindDataFolder(Path("usr/bin"), "../nowhere", Path("source/data")),
            Path("source/data"));
}

TEST_F(ProgramFilesTest, TheCompanionIsFoundBesideTheProgramFirstThenInstalled) {
  // The three stages build on each other: no file, then one in libexec, then a second beside the
  // program, which must win over the first.
  EXPECT_EQ(FindCompanion(Path("usr/bin"), "../libexec/vesk", "vesk-qt"), std::nullopt);
  WriteWholeFile(Path("usr/libexec/vesk/vesk-qt"), "");
  EXPECT_EQ(FindCompanion(Path("usr/bin"), "../libexec/vesk", "vesk-qt"),
            Path("usr/libexec/vesk/vesk-qt"));
  WriteWholeFile(Path("usr/bin/vesk-qt"), "");
  EXPECT_EQ(FindCompanion(Path("usr/bin"), "../libexec/vesk", "vesk-qt"), Path("usr/bin/vesk-qt"));
}

TEST_F(ProgramFilesTest, AFolderOfTheCompanionsNameIsNoCompanion) {
  // The name exists beside the program but is a folder, so a mere test for existence would wrongly
  // accept it.
  fs::create_directories(Path("usr/bin/vesk-qt"));
  EXPECT_EQ(FindCompanion(Path("usr/bin"), "../libexec/vesk", "vesk-qt"), std::nullopt);
}

TEST_F(ProgramFilesTest, TheRunningProgramIsInAFolderThatExists) {
  std::error_code error;
  const std::optional<fs::path> folder = RunningProgramFolder(error);
  ASSERT_TRUE(folder) << error.message();
  EXPECT_TRUE(fs::is_directory(*folder));
}

}  // namespace
}  // namespace vesk
