// Message boxes and the modal settings dialog, on a display (offscreen) and
// on a terminal, and the choice between the two.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <sstream>

#include "environment_guard.h"
#include "platform/qt_user_interface.h"
#include "platform/settings_dialog_view.h"
#include "platform/terminal_user_interface.h"
#include "platform/user_interface_factory.h"
#include "settings/settings_form.h"

namespace vesk {
namespace {

// Runs `act` on the modal window once the event loop of exec() is running.
void WhenModal(std::function<void(QWidget&)> act) {
  // Has to be called before the blocking call that opens the window: the timer waits for an event
  // loop, and the one inside exec() fires it. The action is moved into the lambda because this
  // function has returned by then. It runs once, so each window needs its own call.
  QTimer::singleShot(0, [act = std::move(act)] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    // The action must also end the window, or the call that opened it would not return. Actions
    // may capture the test's locals by reference, as the test is still blocked in that call.
    act(*modal);
  });
}

struct MessageCase {
  MessageIcon icon;
  QMessageBox::Icon shown;
};

TEST(QtUserInterfaceTest, MessageBoxIsModalWithOkTitleAndIcon) {
  QtUserInterface ui;
  for (const MessageCase c : {MessageCase{MessageIcon::Information, QMessageBox::Information},
                              MessageCase{MessageIcon::Critical, QMessageBox::Critical}}) {
    // Set from inside the action, so a box that never appeared fails the test instead of passing
    // with its checks skipped.
    bool seen = false;
    WhenModal([&](QWidget& window) {
      auto* box = qobject_cast<QMessageBox*>(&window);
      ASSERT_NE(box, nullptr);
      seen = true;
      EXPECT_EQ(box->windowTitle(), "Korvath Communication Parser");
      // The message comes in as Latin-1 bytes, and E9 must show as é.
      EXPECT_EQ(box->text(), QString::fromLatin1("Unknown command 1, aborting \xE9"));
      EXPECT_EQ(box->icon(), c.shown);
      EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
      // Ends the box's event loop, which lets ShowMessage() return.
      box->button(QMessageBox::Ok)->click();
    });
    ui.ShowMessage("Korvath Communication Parser", "Unknown command 1, aborting \xE9", c.icon);
    EXPECT_TRUE(seen);
  }
}

TEST(QtUserInterfaceTest, SettingsDialogReturnsOnceOkHidesTheForm) {
  QtUserInterface ui;
  Settings form;
  form.SetTitle("Korvath Communication Parser");
  form.SetText("Filename", "log.txt");
  bool seen = false;
  WhenModal([&](QWidget& window) {
    auto* view = dynamic_cast<SettingsDialogView*>(&window);
    ASSERT_NE(view, nullptr);
    seen = true;
    EXPECT_TRUE(form.visible());
    EXPECT_EQ(view->windowTitle(), "Korvath Communication Parser");
    EXPECT_EQ(view->focusWidget(), view->widget("OKButton"));
    // click() toggles the box without a mouse event. The change must still be in the form after
    // the dialog has gone.
    qobject_cast<QCheckBox*>(view->widget("chkImmGag"))->click();
    qobject_cast<QPushButton*>(view->widget("OKButton"))->click();
  });
  ui.ShowSettingsDialog(form);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(form.visible());
  EXPECT_TRUE(form.checked("chkImmGag"));
  EXPECT_EQ(form.text("Filename"), "log");
}

TEST(QtUserInterfaceTest, SettingsDialogReturnsAfterTheCloseBoxLikeAfterOk) {
  QtUserInterface ui;
  Settings form;
  form.SetText("Directory", "C:\\logs");
  // No button is pressed here; the close request alone has to end the dialog and normalise the
  // directory.
  WhenModal([](QWidget& window) { window.close(); });
  ui.ShowSettingsDialog(form);
  EXPECT_FALSE(form.visible());
  EXPECT_EQ(form.text("Directory"), "C:\\logs\\");
}

TEST(QtUserInterfaceTest, ShowsTheSameFormAgainWithItsContents) {
  QtUserInterface ui;
  Settings form;
  WhenModal([](QWidget& window) {
    // The cast to a reference throws if the modal window is of another class, so no null check is
    // needed for it.
    qobject_cast<QCheckBox*>(dynamic_cast<SettingsDialogView&>(window).widget("chkSayCap"))
        ->click();
    window.close();
  });
  ui.ShowSettingsDialog(form);
  // Starts false, so the test also fails if the second dialog never opens.
  bool still_checked = false;
  WhenModal([&](QWidget& window) {
    still_checked =
        qobject_cast<QCheckBox*>(dynamic_cast<SettingsDialogView&>(window).widget("chkSayCap"))
            ->isChecked();
    window.close();
  });
  ui.ShowSettingsDialog(form);
  EXPECT_TRUE(still_checked);
}

TEST(TerminalUserInterfaceTest, MessagesGoToTheErrorStreamWithTitleAndIcon) {
  std::ostringstream err;
  TerminalUserInterface ui(err, "/home/u/settings.ini");
  ui.ShowMessage("Korvath Communication Parser", "Parsing stopped.", MessageIcon::Information);
  ui.ShowMessage("Korvath Communication Parser", "Unknown command -5, aborting",
                 MessageIcon::Critical);
  // The byte EB is ë in Latin-1 and must reach the terminal as its UTF-8 form, C3 AB.
  ui.ShowMessage("T", "Zo\xEB", MessageIcon::Information);
  EXPECT_EQ(err.str(),
            "Korvath Communication Parser [information]: Parsing stopped.\n"
            "Korvath Communication Parser [critical]: Unknown command -5, aborting\n"
            "T [information]: Zo\xC3\xAB\n");
}

TEST(TerminalUserInterfaceTest, DialogSaysItCannotBeShownAndClosesAtOnce) {
  std::ostringstream err;
  TerminalUserInterface ui(err, "/home/u/.config/Korvath Communication Parser/settings.ini");
  Settings form;
  form.SetTitle("Korvath Communication Parser");
  form.SetChecked("SaveVesk", true);
  form.SetText("Filename", "day.txt");
  form.SetText("Directory", "C:\\logs");
  // Must return without any input, as nobody could press OK; the checks below expect the form
  // hidden and its texts normalised all the same.
  ui.ShowSettingsDialog(form);
  EXPECT_FALSE(form.visible());
  // As on a close request, the form normalised itself.
  EXPECT_EQ(form.text("Filename"), "day");
  EXPECT_EQ(form.text("Directory"), "C:\\logs\\");
  EXPECT_TRUE(form.checked("SaveVesk"));
  EXPECT_NE(err.str().find("cannot be shown without a display"), std::string::npos) << err.str();
  // The message names the settings file, which gives the user something to edit in place of the
  // dialog.
  EXPECT_NE(err.str().find("/home/u/.config/Korvath Communication Parser/settings.ini"),
            std::string::npos)
      << err.str();
}

TEST(UserInterfaceFactoryTest, TheTerminalWhereNoWindowCanBeSeen) {
  // This program's application runs on the offscreen platform: whatever the
  // environment says now, its windows would not be seen.
  EnvironmentGuard environment;
  // Both variables speak for a visible display, so the answer has to come from the platform the
  // application really runs on.
  environment.Set("DISPLAY", ":0");
  environment.Set("QT_QPA_PLATFORM", "xcb");
  EXPECT_FALSE(DisplayAvailable());
  std::ostringstream err;
  const std::unique_ptr<UserInterface> ui = MakeUserInterface(err, "/s.ini");
  // The factory returns the base type; the cast shows which of the two interfaces was made.
  EXPECT_NE(dynamic_cast<TerminalUserInterface*>(ui.get()), nullptr);
}

}  // namespace
}  // namespace vesk
