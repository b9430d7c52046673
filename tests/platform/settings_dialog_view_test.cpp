// The Qt view of the settings form, drawn offscreen: it draws every control
// of the model and forwards clicks, double clicks, edits, focus changes and
// the close box to it. Controls are named here as the dialog's design names
// them (the widgets' object names), written out rather than taken from the
// form's constants, so that a renamed control shows here.
#include "platform/settings_dialog_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <iostream>

#include "settings/settings_form.h"

namespace vesk {
namespace {

// Gives the one-byte-per-character form in which the model keeps its texts, so é compares as the
// single byte E9; toStdString() alone would give the two bytes of UTF-8.
std::string Latin1(const QString& text) { return text.toLatin1().toStdString(); }

// Tests may change form_ before ShowView(), which builds the view from it. A change made directly
// to form_ after that reaches the widgets through view_->Refresh().
class SettingsDialogViewTest : public testing::Test {
 protected:
  SettingsDialogViewTest() {
    form_.SetTitle("Korvath Communication Parser");
    // With these two boxes checked, the file and time stamp fields that depend on them start
    // enabled; the tests of greyed controls uncheck one of them.
    form_.SetChecked("SaveVesk", true);
    form_.SetChecked("TimeStampLines", true);
    form_.SetText("Filename", "mmmddyy");
    form_.SetText("TimeStampFormat", "c");
    form_.Make_Valid();
  }

  // Shows the dialog as exec() would, but returns at once.
  void ShowView() {
    form_.Show();
    view_ = std::make_unique<SettingsDialogView>(form_);
    view_->show();
    view_->activateWindow();
    // QApplication::focusWidget() reports the focus of the active window only, so the focus checks
    // need the window to be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view_.get()));
  }

  template <typename Widget>
  Widget* Get(const char* name) {
    // The cast gives null both for an unknown name and for a widget of another class, so one check
    // covers the two, and the failure names the control.
    auto* widget = qobject_cast<Widget*>(view_->widget(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  std::string FocusedName() const {
    QWidget* focused = QApplication::focusWidget();
    return focused == nullptr ? "" : focused->objectName().toStdString();
  }

  void Click(const char* name) {
    QWidget* widget = view_->widget(name);
    // A point near the top left corner falls on a check box's indicator or the start of its
    // caption. The centre of a wide box with a short caption could lie beyond the part that takes
    // clicks.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, 6));
  }

  // A user's double click as the toolkit delivers it: the click of the first
  // press, then the second press, its double-click event and its release.
  void DoubleClick(const char* name) {
    QWidget* widget = view_->widget(name);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, 6));
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(6, 6));
    QTest::mouseDClick(widget, Qt::LeftButton, {}, QPoint(6, 6));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(6, 6));
  }

  // Types `text` into the focused widget, one key event per character.
  static void Type(QWidget* widget, const QString& text) {
    for (const QChar character : text) {
      // The key code can be 0 because a line edit inserts the text carried by the event. That lets
      // a test type characters such as the euro sign, which have no plain ASCII key.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
      QApplication::sendEvent(widget, &press);
    }
  }

  // Counts in the model, not in the widgets, so tests that care about the drawing look at the
  // check boxes as well. Passing false counts the gag column.
  int CheckedInColumn(bool capture) const {
    int count = 0;
    for (const ChannelRow& row : kChannelRows) {
      count += form_.checked(capture ? row.capture_box : row.gag_box) ? 1 : 0;
    }
    return count;
  }

  // Declared before view_ and so destroyed after it, because the view works on this form for as
  // long as it lives.
  Settings form_;
  std::unique_ptr<SettingsDialogView> view_;
};

TEST_F(SettingsDialogViewTest, DrawsEveryControlWhereTheModelPutsIt) {
  ShowView();
  EXPECT_EQ(view_->width(), 442);
  EXPECT_EQ(view_->height(), 309);
  EXPECT_EQ(view_->windowTitle(), "Korvath Communication Parser");
  EXPECT_EQ(view_->parentWidget(), nullptr);
  EXPECT_TRUE(view_->isModal());
  for (const FormControl& control : form_.controls()) {
    SCOPED_TRACE(control.name);
    // Looked up by the model's own name, so a control the view failed to create stops the test
    // here.
    QWidget* widget = view_->widget(control.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(Latin1(widget->toolTip()), control.tool_tip);
    EXPECT_EQ(widget->isEnabled(), control.enabled);
    // A line's frame may be taller than the line itself, so only its x and width must match
    // exactly. Vertically it is enough that the frame spans the model's y: for a y of 100, a frame
    // from 99 to 102 passes.
    if (control.kind == ControlKind::Line) {
      auto* line = qobject_cast<QFrame*>(widget);
      ASSERT_NE(line, nullptr);
      EXPECT_EQ(line->frameShape(), QFrame::HLine);
      EXPECT_EQ(widget->x(), control.x);
      EXPECT_EQ(widget->width(), control.width);
      EXPECT_LE(widget->y(), control.y);
      EXPECT_GE(widget->y() + widget->height(), control.y);
      continue;
    }
    EXPECT_EQ(widget->geometry(), QRect(control.x, control.y, control.width, control.height));
    switch (control.kind) {
      case ControlKind::Label:
        EXPECT_EQ(Latin1(qobject_cast<QLabel*>(widget)->text()), control.caption);
        break;
      case ControlKind::CheckBox:
        EXPECT_EQ(Latin1(qobject_cast<QCheckBox*>(widget)->text()), control.caption);
        EXPECT_EQ(qobject_cast<QCheckBox*>(widget)->isChecked(), control.checked);
        break;
      case ControlKind::TextBox:
        EXPECT_EQ(Latin1(qobject_cast<QLineEdit*>(widget)->text()), control.text);
        break;
      case ControlKind::Button:
        EXPECT_EQ(Latin1(qobject_cast<QPushButton*>(widget)->text()), "OK");
        break;
      // Lines have left the loop body through the continue above; the case is here only so that
      // the switch names this kind too.
      case ControlKind::Line:
        break;
    }
  }
  EXPECT_TRUE(Get<QLabel>("Label4")->wordWrap());
}

TEST_F(SettingsDialogViewTest, OkHasTheFocusFirstAndTabFollowsTheFocusOrder) {
  ShowView();
  EXPECT_EQ(FocusedName(), "OKButton");
  const std::vector<std::string>& order = form_.focus_order();
  // Runs up to and including the size, so that the last Tab must wrap round: with three names the
  // expected indices are 1, 2 and then 3 % 3 = 0.
  for (std::size_t i = 1; i <= order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(FocusedName(), order[i % order.size()]) << "after " << i << " tabs";
  }
}

TEST_F(SettingsDialogViewTest, ClickOnACheckBoxReachesTheModelAndItsReaction) {
  ShowView();
  Click("chkTellGag");
  EXPECT_TRUE(form_.checked("chkTellGag"));
  EXPECT_TRUE(Get<QCheckBox>("chkTellGag")->isChecked());
  EXPECT_EQ(FocusedName(), "chkTellGag");

  Click("SaveVesk");  // unchecks it: the logging fields are greyed
  EXPECT_FALSE(form_.checked("SaveVesk"));
  for (const char* name : {"Filename", "Directory", "Label2", "Label3", "Label5", "Label6"}) {
    EXPECT_FALSE(view_->widget(name)->isEnabled()) << name;
  }
  // Greying a field must not clear it, since the text has to be there again when the box is
  // checked once more.
  EXPECT_EQ(Get<QLineEdit>("Filename")->text(), "mmmddyy");
  Click("SaveVesk");
  EXPECT_TRUE(view_->widget("Filename")->isEnabled());
}

TEST_F(SettingsDialogViewTest, DoubleClickOnACheckBoxTogglesItTwice) {
  ShowView();
  // The box goes from unchecked to checked and back. Had the double click counted as one toggle,
  // or as three, it would end checked.
  DoubleClick("chkSayCap");
  EXPECT_FALSE(form_.checked("chkSayCap"));
  EXPECT_FALSE(Get<QCheckBox>("chkSayCap")->isChecked());
}

TEST_F(SettingsDialogViewTest, ClickOnARowLabelTogglesTheRow) {
  ShowView();
  // Starts from a mixed row, gag on and capture off. The first click must then check both boxes
  // instead of flipping each, and only the second click, on a full row, clears them.
  form_.SetChecked("chkYellGag", true);
  view_->Refresh();
  Click("lblYellChannel");
  EXPECT_TRUE(form_.checked("chkYellCap"));
  EXPECT_TRUE(form_.checked("chkYellGag"));
  EXPECT_TRUE(Get<QCheckBox>("chkYellCap")->isChecked());
  Click("lblYellChannel");
  EXPECT_FALSE(Get<QCheckBox>("chkYellCap")->isChecked());
  EXPECT_FALSE(Get<QCheckBox>("chkYellGag")->isChecked());
}

TEST_F(SettingsDialogViewTest, ClickOnAColumnHeaderTogglesTheColumn) {
  ShowView();
  Click("lblGagColumn");
  // One box per channel row makes ten; the capture column must stay untouched.
  EXPECT_EQ(CheckedInColumn(false), 10);
  EXPECT_EQ(CheckedInColumn(true), 0);
  for (const ChannelRow& row : kChannelRows) {
    // The temporary string gives the lookup a null-terminated name and lives until the end of the
    // whole expression, so the pointer stays valid during the call.
    EXPECT_TRUE(Get<QCheckBox>(std::string(row.gag_box).c_str())->isChecked());
  }
}

TEST_F(SettingsDialogViewTest, DoubleClickOnAnEmptyCaptureHeaderEndsUnchecked) {
  ShowView();
  QWidget* header = view_->widget("lblCaptureColumn");
  QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_EQ(CheckedInColumn(true), 10);
  // The double-click event has to act as a second click. If the label ignored it, the column would
  // stay at 10.
  QTest::mouseDClick(header, Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_EQ(CheckedInColumn(true), 0);
  for (const ChannelRow& row : kChannelRows) {
    EXPECT_FALSE(Get<QCheckBox>(std::string(row.capture_box).c_str())->isChecked());
  }
}

TEST_F(SettingsDialogViewTest, WholeDoubleClickOnARowLabelTogglesTwiceOnly) {
  ShowView();
  // Here the second press and its release surround the double-click event, and the three together
  // must count as one toggle. Counting the press and the double click separately would make three
  // toggles and leave the boxes checked.
  DoubleClick("lblChatChannel");
  EXPECT_FALSE(form_.checked("chkChatCap"));
  EXPECT_FALSE(form_.checked("chkChatGag"));
  DoubleClick("lblCaptureColumn");
  EXPECT_EQ(CheckedInColumn(true), 0);
}

TEST_F(SettingsDialogViewTest, PressWithoutReleaseOverTheLabelIsNoClick) {
  ShowView();
  QWidget* header = view_->widget("lblCaptureColumn");
  QTest::mousePress(header, Qt::LeftButton, {}, QPoint(6, 6));
  // The position is relative to the header, so the button comes up far from where it went down,
  // and the label must not act on the press alone.
  QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(200, 200));
  EXPECT_EQ(CheckedInColumn(true), 0);
}

TEST_F(SettingsDialogViewTest, EditedTextIsNormalisedWhenTheBoxLosesTheFocus) {
  ShowView();
  auto* directory = Get<QLineEdit>("Directory");
  Click("Directory");
  EXPECT_EQ(FocusedName(), "Directory");
  QTest::keyClicks(directory, "C:\\logs");
  EXPECT_EQ(form_.text("Directory"), "C:\\logs");  // typed, not yet normalised
  // Tab is the first of two ways to lose the focus tried here; a click on another control follows
  // below.
  QTest::keyClick(directory, Qt::Key_Tab);
  EXPECT_EQ(FocusedName(), "TimeStampLines");
  EXPECT_EQ(form_.text("Directory"), "C:\\logs\\");
  EXPECT_EQ(directory->text(), "C:\\logs\\");

  auto* file_name = Get<QLineEdit>("Filename");
  Click("Filename");
  // Selects the old text so that the typed one replaces it instead of being inserted into it.
  file_name->selectAll();
  QTest::keyClicks(file_name, "day.TXT");
  // The same click has two effects to check: the file name loses its extension, whatever the case
  // of its letters, and the check box still gets toggled.
  Click("chkChatGag");  // the focus moves to the check box
  EXPECT_EQ(form_.text("Filename"), "day");
  EXPECT_EQ(file_name->text(), "day");
  EXPECT_TRUE(form_.checked("chkChatGag"));
}

TEST_F(SettingsDialogViewTest, TextsKeepTheirLatin1Characters) {
  ShowView();
  auto* format = Get<QLineEdit>("TimeStampFormat");
  Click("TimeStampFormat");
  format->selectAll();
  Type(format, QString::fromUtf8("h\u00e9\u20acn"));  // the euro sign has no byte
  // é arrives as the byte E9, while the euro sign, which Latin-1 lacks, is dropped and not
  // replaced by a question mark.
  EXPECT_EQ(form_.text("TimeStampFormat"), "h\xE9n");
}

TEST_F(SettingsDialogViewTest, DisabledTextBoxCannotBeEdited) {
  // Unchecked before the view exists, so this covers the state the view draws at the start, not
  // one reached by a click.
  form_.SetChecked("SaveVesk", false);
  ShowView();
  auto* file_name = Get<QLineEdit>("Filename");
  EXPECT_FALSE(file_name->isEnabled());
  QTest::mouseClick(file_name, Qt::LeftButton);
  QTest::keyClicks(file_name, "other");
  EXPECT_EQ(form_.text("Filename"), "mmmddyy");
  EXPECT_EQ(file_name->text(), "mmmddyy");
}

// The lightness of the darkest pixel of a widget: its text, for a label.
int DarkestLightness(QWidget* widget) {
  const QImage image = widget->grab().toImage();
  // 255 is the greatest lightness, so any darker pixel replaces it.
  int darkest = 255;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x)
      darkest = std::min(darkest, image.pixelColor(x, y).lightness());
  }
  return darkest;
}

TEST_F(SettingsDialogViewTest, DisabledControlsAreGreyed) {
  // Greys the time stamp controls only. SaveVesk stays checked, which leaves Filename enabled as
  // the dark text to compare with.
  form_.SetChecked("TimeStampLines", false);
  ShowView();
  ASSERT_FALSE(view_->widget("Label7")->isEnabled());
  ASSERT_TRUE(view_->widget("Label9")->isEnabled());
  // The caption of the disabled label is drawn clearly lighter.
  EXPECT_GT(DarkestLightness(view_->widget("Label7")),
            DarkestLightness(view_->widget("Label9")) + 60);
  EXPECT_GT(DarkestLightness(view_->widget("TimeStampFormat")),
            DarkestLightness(view_->widget("Filename")) + 60);
}

TEST_F(SettingsDialogViewTest, OkNormalisesAndEndsTheDialog) {
  ShowView();
  Click("Filename");
  // Moves the cursor behind the text, wherever the click put it, so that the box holds
  // "mmmddyy.txt" before OK strips the extension again.
  QTest::keyClick(Get<QLineEdit>("Filename"), Qt::Key_End);
  QTest::keyClicks(Get<QLineEdit>("Filename"), ".txt");
  Click("OKButton");
  EXPECT_FALSE(form_.visible());
  EXPECT_FALSE(view_->isVisible());
  EXPECT_EQ(view_->result(), QDialog::Accepted);
  EXPECT_EQ(form_.text("Filename"), "mmmddyy");
}

TEST_F(SettingsDialogViewTest, CloseBoxIsRefusedThenTheFormNormalisesAndHides) {
  ShowView();
  Click("Directory");
  // The box still has the focus when the close request comes, so the added backslash shows that
  // closing normalises the text without a prior change of focus.
  QTest::keyClicks(Get<QLineEdit>("Directory"), "D:\\x");
  EXPECT_FALSE(view_->close());   // the close request itself is refused...
  EXPECT_FALSE(form_.visible());  // ...and the form hides itself
  EXPECT_FALSE(view_->isVisible());
  EXPECT_EQ(view_->result(), QDialog::Accepted);
  EXPECT_EQ(form_.text("Directory"), "D:\\x\\");
}

TEST_F(SettingsDialogViewTest, EscapeDoesNotCloseTheDialog) {
  ShowView();
  // A plain QDialog rejects itself on Escape, so the view has to keep the key from doing that.
  QTest::keyClick(view_.get(), Qt::Key_Escape);
  EXPECT_TRUE(view_->isVisible());
  EXPECT_TRUE(form_.visible());
}

// The colour of the check box's background, at its top right corner.
QColor BackgroundOf(QWidget* box) { return box->grab().toImage().pixelColor(box->width() - 2, 0); }

TEST_F(SettingsDialogViewTest, ExchangedColoursAreDrawnAndSwappedBack) {
  ShowView();
  auto* box = Get<QCheckBox>("BufferDump");
  const QColor text = view_->palette().color(QPalette::Active, QPalette::WindowText);
  const QColor face = view_->palette().color(QPalette::Active, QPalette::Button);
  // With equal colours an exchange could not be seen and the checks below would prove nothing.
  ASSERT_NE(text, face);
  EXPECT_EQ(BackgroundOf(box), face);

  form_.ExchangeColours("BufferDump");
  view_->Refresh();
  EXPECT_EQ(box->palette().color(QPalette::Active, QPalette::WindowText), face);
  EXPECT_EQ(BackgroundOf(box), text);
  // The exchange belongs to one control; its neighbours keep the dialog's colours.
  EXPECT_EQ(BackgroundOf(view_->widget("ParsingOn")), face);

  form_.ExchangeColours("BufferDump");
  view_->Refresh();
  EXPECT_EQ(box->palette().color(QPalette::Active, QPalette::WindowText), text);
  EXPECT_EQ(BackgroundOf(box), face);
}

// Checks only the picture's size and that it was written; the looks are left to whoever opens the
// file.
TEST_F(SettingsDialogViewTest, PictureOfTheDialogFilledForAProfile) {
  form_.SetCaption("SettingsLabel", "Settings for profile Mage:");
  form_.SetChecked("SaveVesk", false);
  form_.SetChecked("ParsingOn", true);
  form_.SetText("Directory", "C:\\logs\\");
  form_.SetText("TimeStampFormat", "hh:nn");
  for (const Channel channel : {Channel::Narrate, Channel::Chat, Channel::Tell}) {
    form_.SetChecked(RowOf(channel).capture_box, true);
  }
  form_.SetChecked(RowOf(Channel::Narrate).gag_box, true);
  form_.SetChecked(RowOf(Channel::Shout).gag_box, true);
  form_.Make_Valid();
  ShowView();
  const QImage picture = view_->grab().toImage();
  // The image is measured in device pixels, so this size holds at a pixel ratio of 1; at 2 it
  // would be 884 by 618.
  EXPECT_EQ(picture.size(), QSize(442, 309));
  ASSERT_TRUE(picture.save(VESK_DIALOG_PNG));
  std::cout << "The settings dialog is drawn in " << VESK_DIALOG_PNG << '\n';
}

}  // namespace
}  // namespace vesk
