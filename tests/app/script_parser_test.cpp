/*
 * Checks how a script text of one JSON object per line becomes a Script, and how faulty lines are
 * refused. Parse is the one way in: a good text gives the store by section and key, plus a list of
 * numbered lines whose step is a variant that the tests open with std::get. A bad text throws an
 * InputError, and the table of BadLine cases compares its whole message, prefix included. Texts
 * arrive as UTF-8 or JSON escapes and are expected back as host characters of one byte each.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "app/input_error.h"
#include "app/script.h"
#include "settings/settings_form.h"

namespace vesk {
namespace {

using namespace std::string_view_literals;

// The fixed name s.jsonl is what the expected messages in the error table begin with, so changing
// it here means changing each of them. A new default form serves each call, which keeps one parse
// from influencing the next.
Script Parse(const std::string& text) {
  const Settings form;
  return ParseScript(text, "s.jsonl", form);
}

TEST(ScriptParserTest, ReadsEveryLineKind) {
  const Script script = Parse(R"(# a comment

{"store": {"Default": {"TellGag": "1"}, "caf\u00e9": {"TimeStampFormat": "hh:nn: "}}}
{"session": 2, "id": 7, "profile": "Warrior", "cmd": "/", "sep": "|"}
{"session": 3, "profile": null}
{"unlist": 2}
{"clock": "2026-12-22T14:05:09"}
{"dialog": [{"click": "chkTellGag"}, {"dblclick": "lblCaptureColumn"}, {"text": ["Directory", "C:\\logs"]}, {"close": true}]}
{"event": "MUDInput", "H": 2, "P": "\u00ff\u00fb\u0001 Enter\r\n"}
   {"event": "OpenThread", "H": 1, "Name": "x", "Host": "y", "Port": 4000}
)");
  EXPECT_EQ(script.store.at("Default").at("TellGag"), "1");
  EXPECT_EQ(script.store.at("caf\xe9").at("TimeStampFormat"), "hh:nn: ");
  // Ten lines of text leave seven entries: the comment, the empty line and the store line add
  // none. The assertion stops the test here if the count is off, since the indexes below would run
  // past the end.
  ASSERT_EQ(script.lines.size(), 7u);

  EXPECT_EQ(script.lines[0].line_number, 4);
  const auto& session = std::get<SessionDeclaration>(script.lines[0].step);
  EXPECT_EQ(session.handle, 2);
  EXPECT_EQ(session.id, 7);
  EXPECT_EQ(session.profile, "Warrior");
  EXPECT_EQ(session.command_char, '/');
  EXPECT_EQ(session.separator, '|');

  // A null profile reads like a missing one, as the missing id does: both optionals stay empty.
  // The command character and the separator fall back to # and ;.
  const auto& defaults = std::get<SessionDeclaration>(script.lines[1].step);
  EXPECT_FALSE(defaults.id);
  EXPECT_FALSE(defaults.profile);
  EXPECT_EQ(defaults.command_char, '#');
  EXPECT_EQ(defaults.separator, ';');

  EXPECT_EQ(std::get<UnlistStep>(script.lines[2].step).handle, 2);
  EXPECT_EQ(std::get<ClockStep>(script.lines[3].step).time, (LocalTime{2026, 12, 22, 14, 5, 9}));

  const auto& dialog = std::get<DialogStep>(script.lines[4].step);
  ASSERT_EQ(dialog.actions.size(), 4u);
  EXPECT_EQ(dialog.actions[0], (DialogAction{DialogActionKind::Click, "chkTellGag", ""}));
  EXPECT_EQ(dialog.actions[1],
            (DialogAction{DialogActionKind::DoubleClick, "lblCaptureColumn", ""}));
  // The script holds two backslashes, which JSON reads as one; the C++ literal here also comes to
  // one.
  EXPECT_EQ(dialog.actions[2], (DialogAction{DialogActionKind::Text, "Directory", "C:\\logs"}));
  EXPECT_EQ(dialog.actions[3].kind, DialogActionKind::Close);

  const auto& input = std::get<EventStep>(script.lines[5].step);
  EXPECT_EQ(input.event, EventName::MUDInput);
  EXPECT_EQ(input.parameters.H, 2);
  // A hex escape in C++ takes as many hex digits as follow, so the space after \x01 keeps the E of
  // Enter out of it. The same space stands in the script.
  EXPECT_EQ(input.parameters.P, "\xff\xfb\x01 Enter\r\n");
  EXPECT_EQ(script.lines[5].line_number, 9);

  const auto& open = std::get<EventStep>(script.lines[6].step);
  EXPECT_EQ(open.parameters.Name, "x");
  EXPECT_EQ(open.parameters.Host, "y");
  EXPECT_EQ(open.parameters.Port, 4000);
}

// An event line needs no member but its name. A parameter left out keeps its default, even the
// session handle H, which reads as 0.
TEST(ScriptParserTest, MissingParametersAreEmptyZeroOrFalse) {
  const Script script = Parse(R"({"event": "UserInput"})");
  const auto& event = std::get<EventStep>(script.lines[0].step);
  EXPECT_EQ(event.parameters.H, 0);
  EXPECT_EQ(event.parameters.P, "");
  EXPECT_FALSE(event.parameters.SendToMUD);
}

// Takes each name on a round trip, from text to the enumerator and back through EventNameText, so
// a name missing from either direction or mapped to another event shows up. Case matters, as in
// plugCommand beside AddCommands.
TEST(ScriptParserTest, KnowsEveryOperationOfThePluginInterface) {
  for (const char* name :
       {"Register",      "Version",      "Init",       "Close",        "AddCommands",
        "plugCommand",   "plugFunction", "AddMenu",    "Menu",         "UserInput",
        "Parse",         "MUDInput",     "Update",     "LoadSettings", "SaveSettings",
        "CaptureOutput", "Status",       "OpenThread", "CloseThread",  "OnConnect",
        "OnDisconnect",  "CanCapture"}) {
    const Script script = Parse(std::string(R"({"event": ")") + name + "\"}");
    EXPECT_EQ(EventNameText(std::get<EventStep>(script.lines[0].step).event), name);
  }
}

// Duplicates are looked for within one object only. TellGag may stand in both sections, and A may
// be a section and also a key inside B; SectionTwice and KeyTwice in the table below show the
// refused counterparts.
TEST(ScriptParserTest, TheSameNameMayServeInDifferentObjects) {
  const Script script =
      Parse(R"({"store": {"A": {"TellGag": "1"}, "B": {"TellGag": "0", "A": "x"}}})");
  EXPECT_EQ(script.store.at("A").at("TellGag"), "1");
  EXPECT_EQ(script.store.at("B").at("TellGag"), "0");
}

// The script is a string_view because two cases contain a NUL byte. Their literals carry the sv
// suffix, which keeps the full length; a plain char pointer would end at the NUL and the case
// would test a shorter text.
struct BadLine {
  const char* label;
  std::string_view script;
  const char* message;  // with the file and line
};

// GoogleTest finds this function by the argument's type and prints the label when a case fails,
// instead of the bytes of the struct.
void PrintTo(const BadLine& item, std::ostream* out) { *out << item.label; }

class ScriptParserErrorTest : public ::testing::TestWithParam<BadLine> {};

// Compares the full text, so wording, file name and line are all fixed. Only an InputError is
// caught; an exception of another type fails the case in GoogleTest.
TEST_P(ScriptParserErrorTest, NamesTheFileAndLine) {
  const BadLine& item = GetParam();
  try {
    // Builds the string from the view's pointer and length, so a NUL inside the script reaches the
    // parser.
    Parse(std::string(item.script));
    FAIL() << "accepted";
  } catch (const InputError& error) {
    EXPECT_EQ(std::string(error.what()), item.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptParserErrorTest,
    ::testing::Values(
        BadLine{"InvalidJson", "{\"event\": \"Init\"}\n{\"event\": ",
                "s.jsonl:2: invalid JSON: parse error at line 1, column 11: syntax error while "
                "parsing value - unexpected end of input; expected '[', '{', or a literal"},
        BadLine{"NotAnObject", "[1]", "s.jsonl:1: a line must be a JSON object"},
        BadLine{"NoLeadingMember", "{\"H\": 1}",
                "s.jsonl:1: a line needs one of store, session, unlist, clock, dialog, event"},
        BadLine{"TwoLeadingMembers", "{\"session\": 1, \"event\": \"Init\"}",
                "s.jsonl:1: a line may have only one of store, session, unlist, clock, dialog, "
                "event, not \"session\" and \"event\""},
        BadLine{"StoreNotFirst", "# c\n{\"session\": 1}\n{\"store\": {}}",
                "s.jsonl:3: \"store\" must be the first line"},
        BadLine{"StoreTwice", "{\"store\": {}}\n{\"store\": {}}",
                "s.jsonl:2: a second \"store\" line; the store is given once"},
        BadLine{"StoreValueNotText", "{\"store\": {\"Default\": {\"TellGag\": 1}}}",
                "s.jsonl:1: \"TellGag\" must be a text"},
        BadLine{"CodePointAboveFF", "\n\n{\"event\": \"MUDInput\", \"H\": 1, \"P\": \"\\u0100\"}",
                "s.jsonl:3: code point U+0100 is above U+00FF and stands for no host character "
                "in \"P\""},
        BadLine{"CodePointAboveFFInStore",
                "{\"store\": {\"Default\": {\"LogToDirectory\": \"\u20ac\"}}}",
                "s.jsonl:1: code point U+20AC is above U+00FF and stands for no host character "
                "in \"LogToDirectory\""},
        BadLine{"UnknownEvent", "{\"event\": \"MudInput\", \"H\": 1}",
                "s.jsonl:1: unknown event \"MudInput\""},
        BadLine{"PrefixedEvent", "{\"event\": \"IzMUDPlugin_Init\"}",
                "s.jsonl:1: unknown event \"IzMUDPlugin_Init\""},
        BadLine{"UnknownParameter", "{\"event\": \"MUDInput\", \"H\": 1, \"Text\": \"x\"}",
                "s.jsonl:1: \"MUDInput\" has no parameter \"Text\""},
        BadLine{"NumberAsText", "{\"event\": \"OnConnect\", \"H\": \"1\"}",
                "s.jsonl:1: \"H\" must be a whole number from -2147483648 to 2147483647"},
        BadLine{"NumberTooLarge", "{\"event\": \"OnConnect\", \"H\": 2147483648}",
                "s.jsonl:1: \"H\" must be a whole number from -2147483648 to 2147483647"},
        BadLine{"FractionalNumber", "{\"event\": \"OnConnect\", \"H\": 1.5}",
                "s.jsonl:1: \"H\" must be a whole number from -2147483648 to 2147483647"},
        BadLine{"BooleanAsNumber", "{\"event\": \"UserInput\", \"H\": 1, \"SendToMUD\": 1}",
                "s.jsonl:1: \"SendToMUD\" must be true or false"},
        BadLine{"UnknownControl", "{\"dialog\": [{\"click\": \"chkTellGagg\"}]}",
                "s.jsonl:1: the dialog has no control \"chkTellGagg\""},
        BadLine{"TextOnCheckBox", "{\"dialog\": [{\"text\": [\"chkTellGag\", \"x\"]}]}",
                "s.jsonl:1: \"chkTellGag\" is not a text box"},
        BadLine{"UnknownAction", "{\"dialog\": [{\"press\": \"OKButton\"}]}",
                "s.jsonl:1: unknown dialog action \"press\""},
        BadLine{"MalformedTextAction", "{\"dialog\": [{\"text\": \"Directory\"}]}",
                "s.jsonl:1: \"text\" must be [CONTROL, VALUE]"},
        BadLine{"MalformedClock", "{\"clock\": \"2026-01-01 00:00:00\"}",
                "s.jsonl:1: \"clock\" must be a time of the form YYYY-MM-DDTHH:MM:SS"},
        BadLine{"ImpossibleDate", "{\"clock\": \"2026-02-29T00:00:00\"}",
                "s.jsonl:1: \"clock\" must be a time of the form YYYY-MM-DDTHH:MM:SS"},
        BadLine{"LongCommandChar", "{\"session\": 1, \"cmd\": \"##\"}",
                "s.jsonl:1: \"cmd\" must be a single character"},
        BadLine{"EmptySeparator", "{\"session\": 1, \"sep\": \"\"}",
                "s.jsonl:1: \"sep\" must be a single character"},
        BadLine{"UnknownSessionMember", "{\"session\": 1, \"name\": \"x\"}",
                "s.jsonl:1: unknown member \"name\" in a session line"},
        BadLine{"UnlistWithExtra", "{\"unlist\": 1, \"H\": 1}",
                "s.jsonl:1: unknown member \"H\" in a unlist line"},
        BadLine{"NulAfterTheValue", "{\"session\": 1}\0{\"session\": 2}\n"sv,
                "s.jsonl:1: a NUL byte at column 15"},
        BadLine{"NulInAText", "\n{\"event\": \"MUDInput\", \"H\": 1, \"P\": \"a\0b\"}"sv,
                "s.jsonl:2: a NUL byte at column 38"},
        BadLine{"SecondValue", "{\"session\": 1} {\"session\": 2}",
                "s.jsonl:1: invalid JSON: parse error at line 1, column 16: syntax error while "
                "parsing value - unexpected '{'; expected end of input"},
        BadLine{"MemberTwice", "{\"session\": 1, \"session\": 2}",
                "s.jsonl:1: the member \"session\" is given twice"},
        BadLine{"ParameterTwice", "{\"event\": \"MUDInput\", \"P\": \"a\", \"H\": 1, \"P\": \"b\"}",
                "s.jsonl:1: the member \"P\" is given twice"},
        BadLine{"SectionTwice", "{\"store\": {\"A\": {}, \"A\": {}}}",
                "s.jsonl:1: the member \"A\" is given twice"},
        BadLine{"KeyTwice", "{\"store\": {\"A\": {\"TellGag\": \"1\", \"TellGag\": \"0\"}}}",
                "s.jsonl:1: the member \"TellGag\" is given twice"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace vesk
