/*
 * Runs OutputFile against the real file system and real descriptors. Tests on a path go through
 * Create, Write, sometimes Flush, and then Commit; until Commit a regular target has to keep its
 * old content. Tests that need files get a temporary folder, and listing that folder shows whether
 * a helper file was left behind. The descriptor tests use OnDescriptor and close the descriptor
 * themselves. An unusable target is expected as InputError from Create, a failed write as
 * OutputError or OutputClosed from a later call.
 */
#include "app/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/file_identity.h"
#include "app/input_error.h"
#include "app/output_error.h"
#include "platform/temp_directory.h"
#include "platform/test_pipe.h"
#include "system/file_calls.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;

// Directory iteration has no fixed order, so the names are sorted to make lists comparable. Names
// that start with a dot are included, so a hidden temporary file would show up too.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class OutputFileTest : public ::testing::Test {
 protected:
  fs::path Path(const std::string& name) const { return folder_.path() / name; }
  // A fixture object is made anew for each test, so the listings below hold just what that test
  // and its OutputFile created.
  TempDirectory folder_;
};

TEST_F(OutputFileTest, ReplacesARegularFileWholeAtCommit) {
  WriteWholeFile(Path("out.txt"), "old");
  OutputFile file = OutputFile::Create(Path("out.txt"), "--capture out.txt", {});
  file.Write("new");
  file.Flush();
  // Flush has already run, yet a reader of the path must still see the old text; the change may
  // show only after Commit.
  EXPECT_EQ(ReadWholeFile(Path("out.txt")), "old");
  file.Commit();
  EXPECT_EQ(ReadWholeFile(Path("out.txt")), "new");
  EXPECT_EQ(NamesIn(folder_.path()), std::vector<std::string>{"out.txt"});
}

TEST_F(OutputFileTest, AFileNotCommittedStaysAsItWasAndNoTemporaryFileRemains) {
  WriteWholeFile(Path("out.txt"), "old");
  {
    // The inner block destroys the OutputFile without a Commit, so its destructor has run before
    // the folder is checked.
    OutputFile file = OutputFile::Create(Path("out.txt"), "--capture out.txt", {});
    file.Write("new");
    file.Flush();
  }
  EXPECT_EQ(ReadWholeFile(Path("out.txt")), "old");
  EXPECT_EQ(NamesIn(folder_.path()), std::vector<std::string>{"out.txt"});
}

TEST_F(OutputFileTest, AReplacedFileKeepsItsModeAndANewOneGetsTheUsualMode) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files have no POSIX mode: a new file takes its folder's access rules";
#else
  WriteWholeFile(Path("kept.txt"), "old");
  // Under the common mask 022 a new file would get 0644, so 0640 shows that the mode came from the
  // replaced file.
  fs::permissions(Path("kept.txt"), fs::perms(0640));
  OutputFile kept = OutputFile::Create(Path("kept.txt"), "kept", {});
  kept.Commit();
  OutputFile made = OutputFile::Create(Path("new.txt"), "new", {});
  made.Commit();
  // umask can be read only by setting it, so it is set to 0 and put back at once. With a mask of
  // 022 the new file should have 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(fs::status(Path("kept.txt")).permissions(), fs::perms(0640));
  EXPECT_EQ(fs::status(Path("new.txt")).permissions(), fs::perms(0666 & ~mask));
#endif
}

TEST_F(OutputFileTest, ALinkStaysAndTheFileItLeadsToIsReplaced) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a privilege on Windows";
#else
  WriteWholeFile(Path("real.txt"), "old");
  // The relative target is resolved from the link's own folder, not from the current directory of
  // the test.
  fs::create_symlink("real.txt", Path("link.txt"));
  OutputFile file = OutputFile::Create(Path("link.txt"), "link", {});
  file.Write("new");
  file.Commit();
  // Replacing the path as given would turn link.txt into a regular file and leave "old" in
  // real.txt; both checks together rule that out.
  EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
  EXPECT_EQ(ReadWholeFile(Path("real.txt")), "new");
#endif
}

TEST_F(OutputFileTest, AFifoIsWrittenInPlace) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no FIFO in its folders";
#else
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  // O_NONBLOCK lets the reading end open without a writer; a blocking open would wait forever in
  // this single thread. It comes before Create because opening a FIFO for writing waits or fails
  // while nobody reads.
  const int reader = ::open(Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  OutputFile file = OutputFile::Create(Path("pipe"), "pipe", {});
  file.Write("through");
  file.Commit();
  // The buffer is zero-filled, so the 7 bytes of "through" are followed by a terminator when it is
  // made into a string.
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 7);
  EXPECT_EQ(std::string(got), "through");
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(Path("pipe")));
  EXPECT_EQ(NamesIn(folder_.path()), std::vector<std::string>{"pipe"});
#endif
}

// Each way of naming the input, and the paths that are no file to write.
struct RefusedPath {
  const char* label;
  const char* output;  // in the test's folder, which holds game.log, sub/ and the links
  // The whole text of the exception, which starts with the output name the test passes to Create.
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the bytes of
// the struct.
void PrintTo(const RefusedPath& item, std::ostream* out) { *out << item.label; }

class OutputFileRefusalTest : public ::testing::TestWithParam<RefusedPath> {};

TEST_P(OutputFileRefusalTest, RefusesBeforeWritingAnything) {
  TempDirectory folder;
  const fs::path log = folder.path() / "game.log";
  WriteWholeFile(log, "the game");
  fs::create_directory(folder.path() / "sub");
  fs::create_hard_link(log, folder.path() / "hard.log");
#ifdef _WIN32
  // Skips SymbolicLink and DanglingLink. HardLink ends in "Link" as well, but it needs no symbolic
  // link and still runs.
  if (std::string_view(GetParam().label).ends_with("Link") &&
      std::string_view(GetParam().label) != "HardLink") {
    GTEST_SKIP() << "symbolic links need a privilege on Windows";
  }
#else
  fs::create_symlink("game.log", folder.path() / "soft.log");
  fs::create_symlink("missing.log", folder.path() / "dangling.log");
#endif
  // The input is given by its identity, not its path, which is how the hard link and
  // "sub/../game.log" can be recognised as the same file. The text beside it reappears in the
  // message.
  const std::vector<InputFile> inputs = {{"the log game.log", *IdentityOf(log)}};
  const std::vector<std::string> before = NamesIn(folder.path());
  try {
    // The refusal has to come from Create itself; nothing is written or committed here.
    OutputFile::Create(folder.path() / GetParam().output, "--capture X", inputs);
    FAIL() << "accepted";
  } catch (const InputError& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
  EXPECT_EQ(ReadWholeFile(log), "the game");
  // Comparing the full listing also catches a refusal that comes only after a temporary file or a
  // missing folder was created.
  EXPECT_EQ(NamesIn(folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputFileRefusalTest,
    ::testing::Values(
        RefusedPath{"TheInput", "game.log", "--capture X: is the same file as the log game.log"},
        RefusedPath{"AnotherName", "sub/../game.log",
                    "--capture X: is the same file as the log game.log"},
        RefusedPath{"HardLink", "hard.log", "--capture X: is the same file as the log game.log"},
        RefusedPath{"SymbolicLink", "soft.log",
                    "--capture X: is the same file as the log game.log"},
        RefusedPath{"DanglingLink", "dangling.log",
                    "--capture X: is a symbolic link to a file that does not exist"},
        RefusedPath{"Directory", "sub", "--capture X: is a directory"},
        RefusedPath{"MissingFolder", "nowhere/out.txt",
                    "--capture X: cannot write: No such file or directory"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(OutputFileFailureTest, AFailedWriteNamesTheOutput) {
  TempDirectory folder;
  WriteWholeFile(folder.path() / "read-only.txt", "");
  std::error_code error;
  // Writing to a descriptor opened for reading fails with EBADF, whose system text ends the
  // expected message.
  const int read_only = OpenToRead(folder.path() / "read-only.txt", error);
  ASSERT_GE(read_only, 0) << error.message();
  OutputFile file = OutputFile::OnDescriptor(read_only, "standard output");
  // This call stands outside the try block: so short a text is only held, and the error is
  // expected from Flush.
  file.Write("text");
  try {
    file.Flush();
    FAIL() << "the write did not fail";
  } catch (const OutputClosed&) {
    FAIL() << "taken for a closed pipe";
  } catch (const OutputError& error) {
    EXPECT_EQ(std::string(error.what()), "standard output: cannot write: Bad file descriptor");
  }
  ::close(read_only);
}

TEST(OutputFileFailureTest, APipeWithoutReaderIsAClosedOutput) {
#ifndef _WIN32
  // The default action of SIGPIPE would end the whole test program at the write. Ignored, it lets
  // the write return EPIPE. The setting belongs to the process, so the former one is restored at
  // the end.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
#endif
  int ends[2];
  ASSERT_EQ(MakeTestPipe(ends), 0);
  ::close(ends[0]);
  OutputFile file = OutputFile::OnDescriptor(ends[1], "standard output");
  file.Write("text");
  EXPECT_THROW(file.Flush(), OutputClosed);
  ::close(ends[1]);
#ifndef _WIN32
  std::signal(SIGPIPE, previous);
#endif
}

// Full blocks are written while the next ones are made: many small
// writes still arrive whole and in their order, and a failed block is
// reported by a later call on the output.
TEST_F(OutputFileTest, ManyBlocksArriveInTheirOrder) {
  std::string expected;
  OutputFile file = OutputFile::Create(Path("out.txt"), "--capture out.txt", {});
  for (int i = 0; i < 200000; ++i) {
    const std::string piece = "line " + std::to_string(i);
    // Every other line with its end in the same call, across block borders too.
    if (i % 2 == 0) {
      file.Write(piece);
      file.Write("\r\n");
    } else {
      file.Write(piece, "\r\n");
    }
    expected += piece + "\r\n";
  }
  file.Commit();
  EXPECT_EQ(ReadWholeFile(Path("out.txt")), expected);
}

TEST(OutputFileFailureTest, AFailedBlockIsReportedByALaterCall) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no /dev/full";
#else
  // Linux lets this device be opened for writing and then fails each write with ENOSPC.
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  OutputFile file = OutputFile::OnDescriptor(full, "standard output");
  const std::string piece(1000, 'x');
  try {
    // These are 5,000,000 bytes. Which call reports the failed block is left open, so the loop and
    // Flush share one try block.
    for (int i = 0; i < 5000; ++i) file.Write(piece);
    file.Flush();
    FAIL() << "the writes did not fail";
  } catch (const OutputError& error) {
    EXPECT_EQ(std::string(error.what()), "standard output: cannot write: No space left on device");
  }
  ::close(full);
#endif
}

TEST(OutputFileScratchTest, GivesBackWhatWasWritten) {
  TempDirectory folder;
  OutputFile scratch = OutputFile::Scratch("scratch");
  // 3 << 20 is 3,145,728 bytes. The short pieces around it show that the copy begins at the first
  // byte, ends at the last and keeps the order.
  const std::string large(3 << 20, 'x');
  scratch.Write("first ");
  scratch.Write(large);
  scratch.Write(" last");
  {
    OutputFile copy = OutputFile::Create(folder.path() / "copy", "copy", {});
    // No Flush comes before this, so CopyTo must include text that the scratch file still holds
    // back.
    scratch.CopyTo(copy);
    copy.Commit();
  }
  EXPECT_EQ(ReadWholeFile(folder.path() / "copy"), "first " + large + " last");
}

}  // namespace
}  // namespace vesk
