/*
 * Checks that the running program's path is absolute and leads to a regular file, with a stem that
 * has to match the name the test binary is built under.
 */
#include "system/program_path.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(ProgramPathTest, NamesThisTestProgram) {
  std::error_code error;
  const auto path = RunningProgramPath(error);
  ASSERT_TRUE(path) << error.message();
  EXPECT_TRUE(path->is_absolute()) << *path;
  EXPECT_EQ(path->stem(), "vesk_system_tests") << *path;
  EXPECT_TRUE(std::filesystem::is_regular_file(*path)) << *path;
}

}  // namespace
}  // namespace vesk
