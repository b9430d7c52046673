/*
 * Checks the text that a trace gets for each call of the host: one JSON object and a line feed.
 * Each case holds a function that makes the call on a new TraceWriter, and the test compares
 * everything the writer collected, so a missing, extra or reordered member fails as much as a
 * wrong value.
 */
#include "app/trace_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vesk {
namespace {

// The call is a function because the callbacks differ in their parameters; the table can then
// treat them alike.
struct TraceCase {
  const char* label;
  std::function<void(TraceWriter&)> call;
  const char* line;  // without its line feed
};

void PrintTo(const TraceCase& item, std::ostream* out) { *out << item.label; }

class TraceWriterTest : public ::testing::TestWithParam<TraceCase> {};

// The whole collected text is compared with one line, which also proves that the call wrote no
// second one.
TEST_P(TraceWriterTest, WritesOneLineForEachCall) {
  TraceWriter writer;
  GetParam().call(writer);
  EXPECT_EQ(writer.text(), std::string(GetParam().line) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, TraceWriterTest,
    ::testing::Values(
        TraceCase{"ShowTextOnAWindow",
                  [](TraceWriter& w) { w.OnShowText(CallTarget::Window("Vesk"), "a\r\n", 14); },
                  R"({"ShowText":{"window":"Vesk","text":"a\r\n","color":14}})"},
        TraceCase{"ShowTextOnASession",
                  [](TraceWriter& w) { w.OnShowText(CallTarget::Session(2), "\x1b[0m", -1); },
                  R"({"ShowText":{"H":2,"text":"\u001b[0m","color":-1}})"},
        TraceCase{"BytesAboveAsciiAsTheirCodePoints",
                  [](TraceWriter& w) { w.OnShowText(CallTarget::Session(1), "\xff\xfb\x01", 0); },
                  "{\"ShowText\":{\"H\":1,\"text\":\"\xc3\xbf\xc3\xbb\\u0001\",\"color\":0}}"},
        TraceCase{"CriticalMessageBox",
                  [](TraceWriter& w) { w.OnMessageBox("T", "broken", MessageIcon::Critical); },
                  R"({"MessageBox":{"title":"T","text":"broken","icon":"critical"}})"},
        TraceCase{"InformationMessageBox",
                  [](TraceWriter& w) { w.OnMessageBox("T", "done", MessageIcon::Information); },
                  R"({"MessageBox":{"title":"T","text":"done","icon":"information"}})"},
        TraceCase{"MakeAlias",
                  [](TraceWriter& w) {
                    w.OnMakeAlias(CallTarget::Session(1), "turnoffvesk", "#veskoff", "VeskPlugin");
                  },
                  R"({"MakeAlias":{"H":1,"name":"turnoffvesk","value":"#veskoff",)"
                  R"("class":"VeskPlugin"}})"},
        TraceCase{"CallCommandOnAWindow",
                  [](TraceWriter& w) {
                    w.OnCallCommand(CallTarget::Window("Vesk"), 101, {"C:\\logs\\a.txt", ""});
                  },
                  R"({"CallCommand":{"window":"Vesk","id":101,"params":["C:\\logs\\a.txt",""]}})"},
        TraceCase{"CallCommandWithoutParameters",
                  [](TraceWriter& w) { w.OnCallCommand(CallTarget::Session(4), 7, {}); },
                  R"({"CallCommand":{"H":4,"id":7,"params":[]}})"},
        TraceCase{"DialogShown", [](TraceWriter& w) { w.OnDialogShown(); },
                  R"({"Dialog":{"shown":true}})"},
        TraceCase{"DumpFile", [](TraceWriter& w) { w.OnDumpFile("Dump.txt", "<m>x\r\n"); },
                  R"({"DumpFile":{"name":"Dump.txt","content":"<m>x\r\n"}})"},
        TraceCase{"PluginCommandThatReturned",
                  [](TraceWriter& w) { w.OnPluginCommandEnd(1, 90574, "quiet", std::nullopt); },
                  R"({"event":"plugCommand","H":1})"},
        TraceCase{"PluginCommandThatFailed",
                  [](TraceWriter& w) { w.OnPluginCommandEnd(1, 90574, "", "ShowText failed"); },
                  R"({"event":"plugCommand","H":1,"error":"ShowText failed"})"},
        TraceCase{"HostWarningIsNoTraceLine",
                  [](TraceWriter& w) {
                    w.OnHostWarning("cannot open the log file x");
                    w.Write(TraceWriter::Json{{"store", TraceWriter::Json::object()}});
                  },
                  R"({"store":{}})"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace vesk
