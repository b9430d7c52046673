/*
 * Checks a dump file writer that keeps the latest content of each file by name, reports each
 * successful write and, when given a directory, puts the file there too.
 */
#include "host/doubles/recording_dump_file_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "plugin/platform_error.h"
#include "support/call_log.h"

namespace vesk {
namespace {

TEST(RecordingDumpFileWriterTest, ReportsAndKeepsTheFileWithoutADirectory) {
  CallLog observer;
  RecordingDumpFileWriter writer(observer);
  writer.WriteFile("Dump.txt", "<u>a</u>");
  // Writing the same name again replaces the kept content, while the log keeps both writes.
  writer.WriteFile("Dump.txt", "<u>b</u>");
  EXPECT_EQ(writer.files().at("Dump.txt"), "<u>b</u>");
  EXPECT_EQ(observer.lines, (std::vector<std::string>{"DumpFile Dump.txt [<u>a</u>]",
                                                      "DumpFile Dump.txt [<u>b</u>]"}));
}

TEST(RecordingDumpFileWriterTest, ReplacesTheFileInTheGivenDirectory) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / "vesk_host_dump_writer";
  // Removes what an interrupted earlier run may have left behind.
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  CallLog observer;
  RecordingDumpFileWriter writer(observer, directory);
  writer.WriteFile("Dump.txt", "a much longer first content");
  // The second content is shorter, so a file that was not truncated would show the old tail. The
  // explicit length keeps the zero byte, at which the string would otherwise end.
  writer.WriteFile("Dump.txt", std::string("b\0\r\n", 4));
  std::ostringstream content;
  {
    // Closed before the folder is removed, which Windows refuses while a
    // file in it is open.
    std::ifstream file(directory / "Dump.txt", std::ios::binary);
    content << file.rdbuf();
  }
  EXPECT_EQ(content.str(), std::string("b\0\r\n", 4));
  std::filesystem::remove_all(directory);
}

TEST(RecordingDumpFileWriterTest, FailureIsAFileErrorAndNotReported) {
  CallLog observer;
  RecordingDumpFileWriter writer(observer);
  writer.FailWrites(true);
  EXPECT_THROW(writer.WriteFile("Dump.txt", "x"), FileError);
  // This path relies on the directory not existing, so that the file cannot be opened.
  RecordingDumpFileWriter unwritable(observer, "/nonexistent/vesk/dir");
  EXPECT_THROW(unwritable.WriteFile("Dump.txt", "x"), FileError);
  EXPECT_TRUE(observer.lines.empty());
  EXPECT_TRUE(writer.files().empty());
}

}  // namespace
}  // namespace vesk
