#include "proxy/proxy_user_interface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings_form.h"

namespace vesk {
namespace {

class Display final : public UserInterface {
 public:
  void ShowMessage(const std::string& /*title*/, const std::string& text,
                   MessageIcon /*icon*/) override {
    shown.push_back(text);
  }
  void ShowSettingsDialog(Settings& form) override {
    ++dialogs;
    // Shown and closed at once, as if the user had dismissed it, so the call returns and the form
    // ends up hidden.
    form.Show();
    form.RequestClose();
  }
  std::vector<std::string> shown;
  int dialogs = 0;
};

struct Outlets {
  Display display;
  std::vector<std::string> told;
  std::vector<std::string> console;
  // The result refers to display and its callbacks hold this, so the Outlets must outlive it and
  // stay where it is.
  ProxyUserInterface Make(ProxyDisplayUse use) {
    return ProxyUserInterface(
        display, [this](const std::string& line) { told.push_back(line); },
        [this](const std::string& line) { console.push_back(line); }, std::move(use));
  }
};

struct BoxCase {
  const char* name;
  std::string text;
  MessageIcon icon;
  std::string told;
};
// gtest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's bytes.
void PrintTo(const BoxCase& item, std::ostream* out) { *out << item.name; }

class ProxyUserInterfaceTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(ProxyUserInterfaceTest, TellsTheClientAndTheConsoleOneMarkedLineAndHoldsNoOne) {
  for (const bool windows : {false, true}) {
    // Fresh for each pass; otherwise the second would also see the first one's lines.
    Outlets outlets;
    ProxyUserInterface boxes = outlets.Make({.message_windows = windows});
    boxes.ShowMessage("Parser", GetParam().text, GetParam().icon);
    EXPECT_EQ(outlets.told, std::vector<std::string>{GetParam().told});
    EXPECT_EQ(outlets.console, std::vector<std::string>{GetParam().told});
    // A window only when asked for (it does not block).
    EXPECT_EQ(outlets.display.shown,
              windows ? std::vector<std::string>{GetParam().text} : std::vector<std::string>{});
  }
}

// A critical icon adds "error: " after the title. Each carriage return and each line feed becomes
// one space, so "\r\n" leaves two spaces between "first" and "second" and "\n" leaves one before
// "third".
INSTANTIATE_TEST_SUITE_P(
    Cases, ProxyUserInterfaceTest,
    ::testing::Values(BoxCase{"Information", "Parsing stopped.", MessageIcon::Information,
                              "[Parser] Parsing stopped."},
                      BoxCase{"Critical", "no session", MessageIcon::Critical,
                              "[Parser] error: no session"},
                      BoxCase{"LineBreaks", "first\r\nsecond\nthird", MessageIcon::Information,
                              "[Parser] first  second third"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProxySettingsDialogTest, OpensOnTheDisplayOnlyWhereItMayAndTheConsoleSaysSo) {
  Outlets outlets;
  Settings form;
  ProxyUserInterface shown = outlets.Make({.settings_dialog = true});
  shown.ShowSettingsDialog(form);
  EXPECT_EQ(outlets.display.dialogs, 1);
  EXPECT_FALSE(form.visible());
  // Opening the dialog is announced on the console alone; the refusal below goes to the client
  // too.
  EXPECT_TRUE(outlets.told.empty());
  EXPECT_EQ(outlets.console,
            (std::vector<std::string>{"the settings dialog is open on this machine's display; "
                                      "every session waits until it is closed",
                                      "the settings dialog is closed; the sessions go on"}));

  Outlets elsewhere;
  ProxyUserInterface refused = elsewhere.Make(
      {.settings_dialog = false, .no_dialog_reason = "the proxy listens beyond this machine"});
  refused.ShowSettingsDialog(form);
  EXPECT_EQ(elsewhere.display.dialogs, 0);
  EXPECT_FALSE(form.visible());
  const std::string line =
      "the settings dialog cannot be shown here (the proxy listens beyond this machine); the "
      "settings stay as they are. 'vesk settings' changes them.";
  // The client's copy carries the "vesk proxy: " prefix, the console's does not.
  EXPECT_EQ(elsewhere.told, std::vector<std::string>{"vesk proxy: " + line});
  EXPECT_EQ(elsewhere.console, std::vector<std::string>{line});
}

}  // namespace
}  // namespace vesk
