/*
 * Checks that a lock file admits one holder at a time, and that destroying the holder frees the
 * lock and removes the file.
 */
#include "system/file_lock.h"

#include <gtest/gtest.h>

#include "platform/temp_directory.h"

namespace vesk {
namespace {

TEST(FileLockTest, OneHolderAtATimeAndNoLockFileLeftBehind) {
  TempDirectory folder;
  const std::filesystem::path lock_file = folder.path() / ".settings.ini.lock";
  auto first = FileLock::TryLock(lock_file);
  ASSERT_TRUE(first);
  EXPECT_FALSE(FileLock::TryLock(lock_file));
  first.reset();
  EXPECT_FALSE(std::filesystem::exists(lock_file));
  auto second = FileLock::TryLock(lock_file);
  EXPECT_TRUE(second);
}

TEST(FileLockTest, ALockFileThatCannotBeMadeThrows) {
  TempDirectory folder;
  std::filesystem::create_directory(folder.path() / ".settings.ini.lock");
  // A directory stands where the lock file should go. Such a failure is thrown, while a lock held
  // by another is just an empty result.
  EXPECT_THROW(FileLock::TryLock(folder.path() / ".settings.ini.lock"), std::system_error);
  EXPECT_THROW(FileLock::TryLock(folder.path() / "missing" / ".settings.ini.lock"),
               std::system_error);
}

}  // namespace
}  // namespace vesk
