/*
 * Checks that one ShowMessage call on the proxy's wrapper has two results: the wrapped interface
 * still gets the text, and the callback gets a single line for the client. Boxes stands in for the
 * wrapped interface and a lambda collects the lines, so both can be compared after the call. Each
 * case runs with fresh objects and expects exactly one entry on either side.
 */
#include "proxy/proxy_user_interface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

class Boxes final : public UserInterface {
 public:
  void ShowMessage(const std::string& /*title*/, const std::string& text,
                   MessageIcon /*icon*/) override {
    shown.push_back(text);
  }
  void ShowSettingsDialog(Settings& /*form*/) override {}
  std::vector<std::string> shown;
};

struct BoxCase {
  const char* name;
  std::string text;
  MessageIcon icon;
  std::string told;
};
void PrintTo(const BoxCase& item, std::ostream* out) { *out << item.name; }

class ProxyUserInterfaceTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(ProxyUserInterfaceTest, ShowsTheBoxAndTellsTheClientOneMarkedLine) {
  Boxes inner;
  std::vector<std::string> told;
  ProxyUserInterface boxes(
      inner, [&told](const std::string& line) { told.push_back(line); }, false);
  boxes.ShowMessage("Parser", GetParam().text, GetParam().icon);
  // The inner box keeps its line breaks; only the client's copy is flattened.
  EXPECT_EQ(inner.shown, std::vector<std::string>{GetParam().text});
  EXPECT_EQ(told, std::vector<std::string>{GetParam().told});
}

// Each CR and each LF becomes one space, so "first\r\nsecond" gets two spaces and "second\nthird"
// one. An error is marked by "error: " after the title, while information has the title alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProxyUserInterfaceTest,
    ::testing::Values(BoxCase{"Information", "Parsing stopped.", MessageIcon::Information,
                              "[Parser] Parsing stopped."},
                      BoxCase{"Critical", "no session", MessageIcon::Critical,
                              "[Parser] error: no session"},
                      BoxCase{"LineBreaks", "first\r\nsecond\nthird", MessageIcon::Information,
                              "[Parser] first  second third"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
