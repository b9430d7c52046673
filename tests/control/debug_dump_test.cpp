/*
 * Exercises the command that dumps a session's recorded text to Dump.txt and then reports it in a
 * message box. Typed lines and game text join one record in order of arrival, each in its own tag
 * and with & escaped in game text. Dumping does not empty the record, so the second dump holds the
 * first one's text too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugin/platform_error.h"
#include "support/plugin_harness.h"

namespace vesk {
namespace {

class DumpTest : public testing::Test {
 protected:
  void SetUp() override {
    harness_.store.Write("Korvath Communication Parser", "Default", "BufferDumpingEnabled", "1");
    harness_.Open(1, 1);
  }
  void Type(std::string line) {
    bool send = true;
    harness_.plugin->IzMUDPlugin_UserInput(1, line, send);
  }
  void Dump() { harness_.plugin->IzMUDPlugin_plugCommand(1, 90577, "", ""); }
  PluginHarness harness_;
};

TEST_F(DumpTest, WritesTheBufferEachTime) {
  Type("look");
  Dump();
  harness_.Mud(1, "a&b");
  Dump();
  EXPECT_THAT(harness_.TakeLog(),
              testing::ElementsAre(
                  "DumpFile Dump.txt [<u>look</u>]",
                  "MessageBox [Korvath Communication Parser] [Text buffer dumped to Dump.txt] "
                  "information",
                  "DumpFile Dump.txt [<u>look</u><m>a&amp;b</m>]",
                  "MessageBox [Korvath Communication Parser] [Text buffer dumped to Dump.txt] "
                  "information"));
}

TEST_F(DumpTest, AFailedWriteShowsNoMessageAndKeepsTheBuffer) {
  Type("look");
  harness_.files.FailWrites(true);
  // The exception leaves the handler before the message box, and the record stays for another try.
  EXPECT_THROW(Dump(), FileError);
  EXPECT_TRUE(harness_.TakeLog().empty());
  EXPECT_EQ(harness_.plugin->slot(0).DebugText, "<u>look</u>");
}

TEST_F(DumpTest, TypedLinesOfUnlistedSessionsAreNotRecorded) {
  // Starts as false so that the last check shows the handler leaving the flag alone.
  bool send = false;
  std::string line = "x";
  harness_.plugin->IzMUDPlugin_UserInput(9, line, send);
  EXPECT_EQ(harness_.plugin->SlotsInUse(), 0);
  EXPECT_FALSE(send);
}

}  // namespace
}  // namespace vesk
