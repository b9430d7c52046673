/*
 * Runs ChunkReader on real descriptors: regular files of several sizes, a pipe, and descriptors
 * that refuse to be read. The tests that succeed call Next until it returns false and compare the
 * joined chunks with what was written; the failure test expects the first Next to throw and
 * compares the message.
 */
#include "app/chunk_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/temp_directory.h"
#include "platform/test_pipe.h"
#include "system/file_calls.h"

namespace vesk {
namespace {

#ifdef _WIN32
constexpr const char* kNullDevice = "NUL";
#else
constexpr const char* kNullDevice = "/dev/null";
#endif

// chunk_size must not be 0, as the expected number of chunks is a division by it.
struct ChunkingCase {
  std::size_t log_size;
  std::size_t chunk_size;
};

void PrintTo(const ChunkingCase& item, std::ostream* out) {
  *out << item.log_size << " bytes in chunks of " << item.chunk_size;
}

class ChunkReaderTest : public ::testing::TestWithParam<ChunkingCase> {};

// Whatever the reads of the file give, every chunk but the last is whole.
TEST_P(ChunkReaderTest, HandsOutWholeChunksAndTheRestLast) {
  TempDirectory folder;
  std::string log(GetParam().log_size, '\0');
  // The letters repeat every 23 bytes and no chunk size in the table is a multiple of 23, so
  // neighbouring whole chunks start with different letters and swapping them shows.
  for (std::size_t i = 0; i < log.size(); ++i) log[i] = static_cast<char>('a' + i % 23);
  WriteWholeFile(folder.path() / "game.log", log);
  std::error_code error;
  const LogFile file(OpenToRead(folder.path() / "game.log", error));
  ASSERT_GE(file.descriptor(), 0);
  ChunkReader reader(file.descriptor(), "game.log", GetParam().chunk_size);
  std::string chunk;
  std::string read;
  std::size_t chunks = 0;
  while (reader.Next(chunk)) {
    ++chunks;
    read += chunk;
    // With bytes still to come this was not the last chunk, so it has to be whole.
    if (read.size() < log.size()) {
      EXPECT_EQ(chunk.size(), GetParam().chunk_size);
    }
  }
  EXPECT_EQ(read, log);
  // Rounded up: 300001 bytes make 205 chunks of 1460 and one of 701, and (300001 + 1459) / 1460 is
  // 206. An empty log makes none, and a log of exactly one chunk must not be followed by an empty
  // one.
  EXPECT_EQ(chunks, (log.size() + GetParam().chunk_size - 1) / GetParam().chunk_size);
}

INSTANTIATE_TEST_SUITE_P(Table, ChunkReaderTest,
                         ::testing::Values(ChunkingCase{0, 1460}, ChunkingCase{1, 1460},
                                           ChunkingCase{1460, 1460}, ChunkingCase{300001, 1460},
                                           ChunkingCase{300001, 1}, ChunkingCase{300001, 200000},
                                           ChunkingCase{131072, 131072}));

// A pipe is read directly, without reading ahead.
TEST(ChunkReaderTest, ReadsAPipeToItsEnd) {
  int ends[2];
  ASSERT_EQ(MakeTestPipe(ends), 0);
  const std::string log(5000, 'x');
  // Nothing reads yet, so the text has to fit into the pipe or this write would block. The write
  // end is closed before reading starts, because a pipe reports its end only when no writer is
  // left.
  ASSERT_EQ(::write(ends[1], log.data(), log.size()), static_cast<ssize_t>(log.size()));
  ::close(ends[1]);
  const LogFile read_end(ends[0]);
  ChunkReader reader(read_end.descriptor(), "standard input", 1460);
  std::string chunk;
  std::string read;
  while (reader.Next(chunk)) read += chunk;
  EXPECT_EQ(read, log);
}

// Whether the file is read ahead (a regular file) or directly (a device),
// the failure reaches the caller with the log's name.
TEST(ChunkReaderFailureTest, AReadThatFailsNamesTheLog) {
  TempDirectory folder;
  WriteWholeFile(folder.path() / "game.log", "some text\r\n");
  for (const std::string& path :
       {(folder.path() / "game.log").string(), std::string(kNullDevice)}) {
    SCOPED_TRACE(path);
    std::error_code error;
    // Reading a descriptor opened only for writing fails with EBADF, for a regular file and a
    // device alike.
    const LogFile write_only(OpenToWrite(path, error));
    ASSERT_GE(write_only.descriptor(), 0);
    ChunkReader reader(write_only.descriptor(), "standard input", 1460);
    std::string chunk;
    try {
      reader.Next(chunk);
      // Reached only when Next returns; without it a reader that swallowed the error would pass.
      ADD_FAILURE() << "read";
    } catch (const std::exception& error) {
      EXPECT_EQ(std::string(error.what()), "standard input: cannot read: Bad file descriptor");
    }
  }
}

}  // namespace
}  // namespace vesk
