/*
 * Checks that an identity belongs to the file and not to the path that names it, and that a
 * version value follows what is written. Identities taken from a path and from an open descriptor
 * can be compared with each other. Each test builds its files in a temporary folder of its own.
 */
#include "system/file_identity.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/temp_directory.h"
#include "system/file_calls.h"

namespace vesk {
namespace {

TEST(FileIdentityTest, TwoNamesOfOneFileAreOneFileAndTwoFilesAreTwo) {
  TempDirectory folder;
  WriteWholeFile(folder.path() / "game.log", "a");
  // The content is the same single byte as in game.log, so equal content must not make two files
  // one.
  WriteWholeFile(folder.path() / "other.log", "a");
  // This directory has to exist for the path through "sub" and ".." below to resolve.
  std::filesystem::create_directory(folder.path() / "sub");
  std::filesystem::create_hard_link(folder.path() / "game.log", folder.path() / "hard.log");
  const auto game = IdentityOf(folder.path() / "game.log");
  ASSERT_TRUE(game);
  EXPECT_TRUE(game->regular);
  EXPECT_EQ(IdentityOf(folder.path() / "hard.log"), game);
  EXPECT_EQ(IdentityOf(folder.path() / "sub" / ".." / "game.log"), game);
  EXPECT_NE(IdentityOf(folder.path() / "other.log"), game);
  EXPECT_FALSE(IdentityOf(folder.path() / "missing.log"));
}

TEST(FileIdentityTest, AnOpenFileIsKnownByItsDescriptorAndNamedAgain) {
  TempDirectory folder;
  WriteWholeFile(folder.path() / "out.txt", "a");
  std::error_code error;
  const int descriptor = OpenToRead(folder.path() / "out.txt", error);
  ASSERT_GE(descriptor, 0) << error.message();
  EXPECT_EQ(IdentityOf(descriptor), IdentityOf(folder.path() / "out.txt"));
  const auto path = PathOf(descriptor);
  ASSERT_TRUE(path);
  // The path read back may be spelled differently, for example with a symbolic link above the
  // temporary folder resolved, so the files are compared and not the strings.
  EXPECT_TRUE(std::filesystem::equivalent(*path, folder.path() / "out.txt")) << *path;
  ::close(descriptor);
}

TEST(FileIdentityTest, AWriteChangesTheVersion) {
  TempDirectory folder;
  EXPECT_FALSE(VersionOf(folder.path() / "settings.ini").exists);
  WriteWholeFile(folder.path() / "settings.ini", "[Default]\n");
  const FileVersion first = VersionOf(folder.path() / "settings.ini");
  EXPECT_TRUE(first.exists);
  EXPECT_EQ(first.size, 10u);
  EXPECT_EQ(VersionOf(folder.path() / "settings.ini"), first);
  // The text grows from 10 to 20 bytes, so the two versions differ in size even if both writes
  // fall within one timestamp tick.
  WriteWholeFile(folder.path() / "settings.ini", "[Default]\nTellGag=1\n");
  EXPECT_NE(VersionOf(folder.path() / "settings.ini"), first);
}

}  // namespace
}  // namespace vesk
