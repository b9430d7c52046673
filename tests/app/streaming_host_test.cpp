/*
 * Drives a streaming host through its application object and checks where each text lands. Two
 * callbacks given to the host append to shown_ and warnings_, so the test compares the whole
 * sequence at once, and a text in the wrong window or out of turn fails it. Windows are asked for
 * by name, the session by position.
 */
#include "app/streaming_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vesk {
namespace {

// Where each text went, as "window NAME: TEXT" or "session H: TEXT".
class StreamingHostTest : public ::testing::Test {
 protected:
  std::vector<std::string> shown_;
  std::vector<std::string> warnings_;
  // Declared after the vectors its callbacks write to and before application_, which comes from
  // its model, so each outlives what uses it.
  StreamingHost host_{
      [this](const CallTarget& target, const std::string& text, std::string_view /*line_end*/) {
        shown_.push_back((target.is_window ? "window " + target.window
                                           : "session " + std::to_string(target.handle)) +
                         ": " + text);
      },
      [this](const std::string& warning) { warnings_.push_back(warning); }};
  std::unique_ptr<HostApplication> application_ = host_.model().CreateApplication();
};

TEST_F(StreamingHostTest, EachWindowsObjectShowsInItsOwnWindowInTurnAndSideBySide) {
  // Handle 3 sits at position 0, so Session(0) below reports as "session 3".
  host_.model().DeclareSession({.handle = 3});
  application_->Window("Vesk")->ShowText("one", 0);
  application_->Window("Other")->ShowText("two", 0);
  application_->Window("Vesk")->ShowText("three", 0);
  {
    // Objects that live at the same time, let go in either order.
    std::unique_ptr<HostSession> first = application_->Window("Other");
    std::unique_ptr<HostSession> second = application_->Window("Vesk");
    std::unique_ptr<HostSession> session = application_->Session(0);
    first->ShowText("four", 0);
    second->ShowText("five", 0);
    session->ShowText("six", 0);
    first.reset();
    application_->Window("Vesk")->ShowText("seven", 0);
  }
  application_->Window("Other")->ShowText("eight", 0);
  EXPECT_EQ(shown_,
            (std::vector<std::string>{"window Vesk: one", "window Other: two", "window Vesk: three",
                                      "window Other: four", "window Vesk: five", "session 3: six",
                                      "window Vesk: seven", "window Other: eight"}));
  // Vesk was asked for four times and Other three, yet each is listed once, in order of first use.
  EXPECT_EQ(host_.model().window_names(), (std::vector<std::string>{"Vesk", "Other"}));
  EXPECT_TRUE(warnings_.empty());
}

}  // namespace
}  // namespace vesk
