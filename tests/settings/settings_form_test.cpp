// The settings form model: its designed controls, Make_Valid, the grid's
// toggles, OK and the close request, and the focus order.
#include "settings/settings_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

// Names come out in kChannelRows order, so index i is grid row i; the focus test and the column
// tests rely on that order.
std::vector<std::string> CaptureBoxes() {
  std::vector<std::string> boxes;
  for (const ChannelRow& row : kChannelRows) boxes.emplace_back(row.capture_box);
  return boxes;
}

// Index i here and index i in CaptureBoxes belong to the same channel row.
std::vector<std::string> GagBoxes() {
  std::vector<std::string> boxes;
  for (const ChannelRow& row : kChannelRows) boxes.emplace_back(row.gag_box);
  return boxes;
}

// Counts just the boxes named in the list, so a test can measure one column without the other
// affecting the result.
int CountChecked(const Settings& form, const std::vector<std::string>& boxes) {
  int count = 0;
  for (const std::string& box : boxes) count += form.checked(box) ? 1 : 0;
  return count;
}

TEST(SettingsTest, CreatedHiddenWithItsDesignedTitle) {
  Settings form;
  EXPECT_FALSE(form.visible());
  EXPECT_EQ(form.title(), "Vesk Setup");
  form.SetTitle("Korvath Communication Parser");
  EXPECT_EQ(form.title(), "Korvath Communication Parser");
}

// One expected control. Position and size are compared exactly, and an empty caption or tool tip
// means the control must have none.
struct ControlCase {
  const char* name;
  ControlKind kind;
  int x, y, width, height;
  const char* caption;
  const char* tool_tip;
};

// From the grid this table takes only some of the rows; the positions of all the rows are covered
// by the 24 pixel rule in the next test.
TEST(SettingsTest, ControlsStandWhereDesignedWithTheirCaptionsAndToolTips) {
  const ControlCase cases[] = {
      {"SettingsLabel", ControlKind::Label, 16, 8, 264, 13, "Settings for profile Default:", ""},
      {"ParsingOn", ControlKind::CheckBox, 24, 40, 260, 16, "On at connect?",
       "Should the plugin be enabled when you connect to the MUD?"},
      {"SaveVesk", ControlKind::CheckBox, 24, 56, 260, 16, "Automatic logging on?",
       "Start logging output window at connect?"},
      {"Label5", ControlKind::Label, 48, 80, 96, 13,
       "Filename:", "Filename to save logs to in zMUD time format"},
      {"Filename", ControlKind::TextBox, 152, 80, 129, 19, "", ""},
      {"Label6", ControlKind::Label, 48, 92, 100, 13, "(zMUD time format)", ""},
      {"Label2", ControlKind::Label, 48, 108, 100, 13,
       "Directory to log to:", "Directory to save the logs to"},
      {"Directory", ControlKind::TextBox, 152, 106, 129, 19, "", ""},
      {"Label3", ControlKind::Label, 48, 120, 100, 13, "(blank = zMUD dir)", ""},
      {"TimeStampLines", ControlKind::CheckBox, 24, 136, 260, 16, "Time stamps?",
       "Prepend time stamps to each matching line in the output window?"},
      {"Label7", ControlKind::Label, 48, 160, 100, 13,
       "Time stamp format:", "Format of line time stamps (in zMUD time format)"},
      {"TimeStampFormat", ControlKind::TextBox, 152, 160, 129, 19, "", ""},
      {"Label8", ControlKind::Label, 48, 176, 100, 13, "(zMUD time format)", ""},
      {"BufferDump", ControlKind::CheckBox, 24, 192, 260, 16,
       "Enable buffer dumping with veskdump command?",
       "Keep a running buffer of text to/from the MUD so dumps can be made and sent in to "
       "report bugs. Not recommended for normal use because of much higher memory "
       "requirements."},
      {"Label9", ControlKind::Label, 24, 216, 256, 13, "Hint: Hover over an item for help with it.",
       ""},
      {"Line1", ControlKind::Line, 24, 240, 256, 0, "", ""},
      {"Label4", ControlKind::Label, 40, 272, 264, 26,
       "You must reconnect for some changes made in this dialog to take effect.", ""},
      {"OKButton", ControlKind::Button, 312, 272, 81, 25, "OK", ""},
      {"lblChannelColumn", ControlKind::Label, 296, 8, 44, 13, "Channel", ""},
      {"lblCaptureColumn", ControlKind::Label, 344, 8, 44, 13, "Capture", ""},
      {"lblGagColumn", ControlKind::Label, 392, 8, 32, 13, "Gag", ""},
      {"Line2", ControlKind::Line, 16, 24, 408, 0, "", ""},
      {"lblNarChannel", ControlKind::Label, 296, 32, 52, 13, "Narrate",
       "Controls narrate filtering."},
      {"chkNarCap", ControlKind::CheckBox, 352, 32, 16, 16, "", ""},
      {"chkNarGag", ControlKind::CheckBox, 400, 32, 16, 16, "", ""},
      {"lblTellChannel", ControlKind::Label, 296, 80, 52, 13, "Tell",
       "Controls tell and reply filtering."},
      {"lblImmsChannel", ControlKind::Label, 296, 224, 52, 13, "Immortals",
       "Controls imm filtering."},
      {"lblMobsChannel", ControlKind::Label, 296, 248, 52, 13, "Specials",
       "Controls special channel filtering (rats, ravens, wolves)."},
      {"chkSpecialsCap", ControlKind::CheckBox, 352, 248, 16, 16, "", ""},
      {"chkSpecialsGag", ControlKind::CheckBox, 400, 248, 16, 16, "", ""},
  };
  // The form is neither shown nor clicked, so the checks below see the designed state before any
  // reaction has run.
  const Settings form;
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FormControl* control = form.Find(c.name);
    // Stops the test on a missing name, because the lines below dereference the pointer.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->kind, c.kind);
    EXPECT_EQ(control->x, c.x);
    EXPECT_EQ(control->y, c.y);
    EXPECT_EQ(control->width, c.width);
    EXPECT_EQ(control->height, c.height);
    EXPECT_EQ(control->caption, c.caption);
    EXPECT_EQ(control->tool_tip, c.tool_tip);
    // Even the logging and time stamp fields start enabled, although their check boxes start
    // unchecked. They turn grey only once a reaction or Make_Valid has run, which other tests must
    // allow for.
    EXPECT_TRUE(control->enabled);
    EXPECT_FALSE(control->checked);
    EXPECT_EQ(control->text, "");
  }
}

TEST(SettingsTest, GridRowsAreTwentyFourPixelsApartAndEveryControlFitsTheClientArea) {
  const Settings form;
  for (std::size_t row = 0; row < kChannelRows.size(); ++row) {
    // Row 0 stands at y 32, row 2 (Tell) at 32 + 48 = 80 and row 9 (Specials) at 32 + 216 = 248,
    // which agrees with the table above.
    const int y = 32 + 24 * static_cast<int>(row);
    EXPECT_EQ(form.Find(kChannelRows[row].label)->y, y);
    EXPECT_EQ(form.Find(kChannelRows[row].capture_box)->y, y);
    EXPECT_EQ(form.Find(kChannelRows[row].gag_box)->y, y);
  }
  for (const FormControl& control : form.controls()) {
    SCOPED_TRACE(control.name);
    EXPECT_GE(control.x, 0);
    // The right edge may touch the client width but not pass it. Line2 ends at 16 + 408 = 424 and
    // lblGagColumn at 392 + 32 = 424, so the client area has to be at least that wide.
    EXPECT_LE(control.x + control.width, Settings::kClientWidth);
    // The lowest edge in the table above is that of Label4, 272 + 26 = 298, just below the OK
    // button's 272 + 25 = 297.
    EXPECT_LE(control.y + control.height, Settings::kClientHeight);
  }
}

// Only the presence of both texts is tested, so their wording can change without touching this
// test.
TEST(SettingsTest, AuthorNoticeAndItsToolTipAreSet) {
  const Settings form;
  EXPECT_NE(form.Find("Label1")->caption, "");
  EXPECT_NE(form.Find("Label1")->tool_tip, "");
}

// The background depends on the kind alone: text boxes use the window colour, while labels, lines,
// check boxes and buttons blend into the dialog face.
TEST(SettingsTest, ControlsUseTheDefaultDialogColours) {
  const Settings form;
  for (const FormControl& control : form.controls()) {
    SCOPED_TRACE(control.name);
    EXPECT_EQ(control.text_colour, SystemColour::WindowText);
    EXPECT_EQ(control.background_colour, control.kind == ControlKind::TextBox
                                             ? SystemColour::Window
                                             : SystemColour::ButtonFace);
  }
}

// The call swaps the control's own two colours and does not set fixed ones, so calls work in
// pairs: an odd number leaves the control highlighted, an even number restores it.
TEST(SettingsTest, ExchangeColoursSwapsAndSwapsBack) {
  Settings form;
  form.ExchangeColours("BufferDump");
  EXPECT_EQ(form.Find("BufferDump")->text_colour, SystemColour::ButtonFace);
  EXPECT_EQ(form.Find("BufferDump")->background_colour, SystemColour::WindowText);
  form.ExchangeColours("BufferDump");
  EXPECT_EQ(form.Find("BufferDump")->text_colour, SystemColour::WindowText);
  EXPECT_EQ(form.Find("BufferDump")->background_colour, SystemColour::ButtonFace);
}

// The order is compared as a whole list, so adding, removing or moving a focusable control means
// updating the expected names here.
TEST(SettingsTest, FocusOrderStartsAtOkThenLeftPartThenCaptureThenGagColumn) {
  Settings form;
  std::vector<std::string> expected = {"OKButton",        "ParsingOn", "SaveVesk",
                                       "Filename",        "Directory", "TimeStampLines",
                                       "TimeStampFormat", "BufferDump"};
  for (const std::string& box : CaptureBoxes()) expected.push_back(box);
  for (const std::string& box : GagBoxes()) expected.push_back(box);
  EXPECT_EQ(form.focus_order(), expected);
  // The eight controls listed above take indexes 0 to 7, so the capture column starts at 8; its
  // ten boxes run to 17 and the gag column starts at 18.
  EXPECT_EQ(form.focus_order()[8], "chkNarCap");
  EXPECT_EQ(form.focus_order()[18], "chkNarGag");

  form.Show();
  EXPECT_TRUE(form.visible());
  EXPECT_EQ(form.focused(), "OKButton");
}

// A focus request for a label or line is dropped and the focus stays where it was. The final
// request, for a check box, shows that the focus can still move afterwards.
TEST(SettingsTest, LabelsAndLinesTakeNoFocus) {
  Settings form;
  form.Show();
  form.SetFocus("Label5");
  form.SetFocus("Line1");
  EXPECT_EQ(form.focused(), "OKButton");
  form.SetFocus("chkTellGag");
  EXPECT_EQ(form.focused(), "chkTellGag");
}

// Make_Valid's two normalisations: a non-empty directory ends in a
// backslash (once: a second run changes nothing), and the file name loses
// one trailing ".txt" in any case (each run: a second one takes the next).
TEST(SettingsTest, MakeValidEndsTheDirectoryInABackslashAndRemovesATrailingTxt) {
  // The result of the second run has its own field because the two rules differ: the directory
  // settles after one run, while a file name can go on getting shorter.
  struct Case {
    std::string_view control;
    const char* before;
    const char* after;
    const char* after_again;
  };
  // Only a backslash counts as an ending, so "logs/" still gets one, and a single space is a
  // non-empty directory. The suffix needs its dot and must be the very end: "txt", "atxt" and
  // "a.txt " stay as they are, while "a.txt.txt" becomes "a.txt" and then "a".
  const Case cases[] = {
      {kDirectoryBox, "", "", ""},
      {kDirectoryBox, "C:\\logs", "C:\\logs\\", "C:\\logs\\"},
      {kDirectoryBox, "C:\\logs\\", "C:\\logs\\", "C:\\logs\\"},
      {kDirectoryBox, "\\", "\\", "\\"},
      {kDirectoryBox, "logs/", "logs/\\", "logs/\\"},
      {kDirectoryBox, " ", " \\", " \\"},
      {kFilenameBox, "mmmddyy", "mmmddyy", "mmmddyy"},
      {kFilenameBox, "mmmddyy.TXT", "mmmddyy", "mmmddyy"},
      {kFilenameBox, "mmmddyy.txt", "mmmddyy", "mmmddyy"},
      {kFilenameBox, "Log.TxT", "Log", "Log"},
      {kFilenameBox, "a.txt.txt", "a.txt", "a"},
      {kFilenameBox, ".txt", "", ""},
      {kFilenameBox, "txt", "txt", "txt"},
      {kFilenameBox, "a.text", "a.text", "a.text"},
      {kFilenameBox, "", "", ""},
      {kFilenameBox, "A.TXT", "A", "A"},
      {kFilenameBox, "atxt", "atxt", "atxt"},
      {kFilenameBox, "a.txt ", "a.txt ", "a.txt "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " " + c.before);
    Settings form;
    // SetText stores the text unchanged; the normalising is left to Make_Valid.
    form.SetText(c.control, c.before);
    form.Make_Valid();
    EXPECT_EQ(form.text(c.control), c.after);
    form.Make_Valid();
    EXPECT_EQ(form.text(c.control), c.after_again);
  }
}

// The sample ends in ".txt" on purpose: Make_Valid would cut that from Filename, so its survival
// shows that the suffix rule is tied to that one box.
TEST(SettingsTest, MakeValidLeavesTheTimeStampFormatAlone) {
  Settings form;
  form.SetText("TimeStampFormat", "hh:mm.txt");
  form.Make_Valid();
  EXPECT_EQ(form.text("TimeStampFormat"), "hh:mm.txt");
}

// The labels belong to the group as well as the boxes, so a caption is greyed together with the
// field it describes.
const char* const kLoggingFields[] = {"Directory", "Filename", "Label2",
                                      "Label3",    "Label5",   "Label6"};
const char* const kTimeStampFields[] = {"Label7", "Label8", "TimeStampFormat"};

// Disabling a field must not clear it. The texts are compared after unchecking and again after
// checking, so a user who turns logging off and on again finds the old values.
TEST(SettingsTest, SaveVeskEnablesTheLoggingFieldsAndKeepsTheirTexts) {
  Settings form;
  form.SetText("Filename", "mmmddyy");
  form.SetText("Directory", "C:\\logs\\");
  form.Show();

  form.Click("SaveVesk");  // checks it
  for (const char* name : kLoggingFields) EXPECT_TRUE(form.enabled(name)) << name;

  form.Click("SaveVesk");  // unchecks it
  for (const char* name : kLoggingFields) EXPECT_FALSE(form.enabled(name)) << name;
  for (const char* name : kTimeStampFields) EXPECT_FALSE(form.enabled(name)) << name;
  EXPECT_EQ(form.text("Filename"), "mmmddyy");
  EXPECT_EQ(form.text("Directory"), "C:\\logs\\");

  form.Click("SaveVesk");
  for (const char* name : kLoggingFields) EXPECT_TRUE(form.enabled(name)) << name;
  EXPECT_EQ(form.text("Filename"), "mmmddyy");
  EXPECT_EQ(form.text("Directory"), "C:\\logs\\");
}

TEST(SettingsTest, TimeStampLinesEnablesTheTimeStampFields) {
  Settings form;
  form.SetText("TimeStampFormat", "hh:nn");
  form.Click("TimeStampLines");
  for (const char* name : kTimeStampFields) EXPECT_TRUE(form.enabled(name)) << name;
  // SaveVesk was never touched, yet the logging fields are now disabled although a new form has
  // them enabled. The reaction to one check box therefore refreshes both groups, each from its own
  // box.
  for (const char* name : kLoggingFields) EXPECT_FALSE(form.enabled(name)) << name;
  form.Click("TimeStampLines");
  for (const char* name : kTimeStampFields) EXPECT_FALSE(form.enabled(name)) << name;
  EXPECT_EQ(form.text("TimeStampFormat"), "hh:nn");
}

// SetChecked has the same side effect as a click, so code that fills the form from stored values
// needs no extra call to enable the fields.
TEST(SettingsTest, CheckingSaveVeskFromCodeRunsItsReaction) {
  Settings form;
  // A new form has Filename enabled, so it is greyed first; otherwise the check after SetChecked
  // would pass even if no reaction ran.
  form.Make_Valid();
  ASSERT_FALSE(form.enabled("Filename"));
  form.SetChecked("SaveVesk", true);
  EXPECT_TRUE(form.enabled("Filename"));
  form.SetChecked("TimeStampLines", true);
  EXPECT_TRUE(form.enabled("TimeStampFormat"));
}

// The directory without its backslash is the witness: had one of these clicks run Make_Valid, the
// text would have become "C:\logs\".
TEST(SettingsTest, OtherCheckBoxesToggleWithoutReaction) {
  Settings form;
  form.SetText("Directory", "C:\\logs");
  form.Click("BufferDump");
  form.Click("ParsingOn");
  form.Click("chkTellGag");
  EXPECT_TRUE(form.checked("BufferDump"));
  EXPECT_TRUE(form.checked("ParsingOn"));
  EXPECT_TRUE(form.checked("chkTellGag"));
  EXPECT_EQ(form.text("Directory"), "C:\\logs");
}

TEST(SettingsTest, TextBoxesNormaliseWhenTheyLoseTheFocus) {
  Settings form;
  // Enables Directory and Filename, since EditText leaves a disabled box unchanged.
  form.SetChecked("SaveVesk", true);
  form.Show();
  // EditText covers the whole visit to the box, including leaving it, so the text is already
  // normalised when the call returns.
  form.EditText("Directory", "D:\\mud");
  EXPECT_EQ(form.text("Directory"), "D:\\mud\\");
  form.EditText("Filename", "log.txt");
  EXPECT_EQ(form.text("Filename"), "log");

  // A typed text stands until the box loses the focus, here to a check box.
  form.SetFocus("Directory");
  form.SetText("Directory", "E:\\x");
  EXPECT_EQ(form.text("Directory"), "E:\\x");
  // The click moves the focus to the check box. It is Directory losing the focus that adds the
  // backslash, as toggling this box has no reaction of its own.
  form.Click("chkChatCap");
  EXPECT_EQ(form.text("Directory"), "E:\\x\\");
  EXPECT_EQ(form.focused(), "chkChatCap");
}

// Leaving this box normalises nothing: its trailing space stays, and Directory, set without a
// backslash, stays raw too.
TEST(SettingsTest, TimeStampFormatHasNoFocusReaction) {
  Settings form;
  form.SetChecked("TimeStampLines", true);
  form.SetText("Directory", "C:\\logs");
  form.EditText("TimeStampFormat", "hh:nn: ");
  EXPECT_EQ(form.text("TimeStampFormat"), "hh:nn: ");
  EXPECT_EQ(form.text("Directory"), "C:\\logs");
}

// The call is dropped as a whole: the text is not replaced and the focus does not move to the box
// either.
TEST(SettingsTest, EditTextOnADisabledBoxChangesNothing) {
  Settings form;
  form.SetText("Filename", "mmmddyy");
  form.Make_Valid();  // SaveVesk is unchecked: the logging fields are greyed
  form.Show();
  form.EditText("Filename", "other");
  EXPECT_EQ(form.text("Filename"), "mmmddyy");
  EXPECT_EQ(form.focused(), "OKButton");
}

struct ColumnCase {
  const char* header;
  int checked_before;  // the first N boxes of the column are checked
  int checked_after;
};

// One unchecked box is enough to make the click fill the column; only a full column is cleared. So
// 9 checked gives 10, 10 gives 0 and 0 gives 10.
TEST(SettingsTest, ColumnHeaderChecksAllUnlessAllAreChecked) {
  const ColumnCase cases[] = {
      {"lblCaptureColumn", 9, 10}, {"lblCaptureColumn", 10, 0}, {"lblCaptureColumn", 0, 10},
      {"lblCaptureColumn", 1, 10}, {"lblGagColumn", 9, 10},     {"lblGagColumn", 10, 0},
      {"lblGagColumn", 0, 10},
  };
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE(std::string(c.header) + " with " + std::to_string(c.checked_before));
    Settings form;
    const bool capture = std::string(c.header) == "lblCaptureColumn";
    const std::vector<std::string> column = capture ? CaptureBoxes() : GagBoxes();
    const std::vector<std::string> other = capture ? GagBoxes() : CaptureBoxes();
    // The missing box of the nine-case is the last one; put one in the
    // other column to show that it is left alone.
    for (int i = 0; i < c.checked_before; ++i) form.SetChecked(column[i], true);
    form.SetChecked(other[3], true);
    form.Click(c.header);
    EXPECT_EQ(CountChecked(form, column), c.checked_after);
    // The count of one together with the check of index 3 below proves that the other column
    // neither gained, lost nor moved a mark.
    EXPECT_EQ(CountChecked(form, other), 1);
    EXPECT_TRUE(form.checked(other[3]));
  }
}

// Boxes 1 to 9 are checked and box 0 is not, the reverse of the nine-case above. Together they
// show that the decision looks at the whole column and not just at its first or last box.
TEST(SettingsTest, NineOfTenWithTheGapFirstStillChecksTheWholeColumn) {
  Settings form;
  for (std::size_t i = 1; i < kChannelRows.size(); ++i) {
    form.SetChecked(kChannelRows[i].gag_box, true);
  }
  form.Click("lblGagColumn");
  EXPECT_EQ(CountChecked(form, GagBoxes()), 10);
}

// A single `after` serves both boxes, because a click on the row label always leaves them equal.
struct RowCase {
  bool capture_before, gag_before;
  bool after;
};

// The column rule applied to a pair: any unchecked box means check both, and only a full pair is
// cleared. Every row runs all four combinations, each on a new form.
TEST(SettingsTest, RowLabelChecksBothUnlessBothAreChecked) {
  const RowCase cases[] = {
      {false, true, true}, {true, false, true}, {false, false, true}, {true, true, false}};
  for (const ChannelRow& row : kChannelRows) {
    for (const RowCase& c : cases) {
      SCOPED_TRACE(std::string(row.label) + " " + std::to_string(c.capture_before) +
                   std::to_string(c.gag_before));
      Settings form;
      form.SetChecked(row.capture_box, c.capture_before);
      form.SetChecked(row.gag_box, c.gag_before);
      form.Click(row.label);
      EXPECT_EQ(form.checked(row.capture_box), c.after);
      EXPECT_EQ(form.checked(row.gag_box), c.after);
      // Counting the whole grid shows that no other row changed: the two boxes of this row are the
      // only ones checked, or none are.
      EXPECT_EQ(CountChecked(form, CaptureBoxes()) + CountChecked(form, GagBoxes()),
                c.after ? 2 : 0);
    }
  }
}

// A double click arrives as Click followed by DoubleClick, and each of them toggles. The empty
// column goes from 0 to 10 and back to 0.
TEST(SettingsTest, DoubleClickOnAnEmptyCaptureHeaderEndsUnchecked) {
  Settings form;
  form.Click("lblCaptureColumn");  // the first press of the double click
  EXPECT_EQ(CountChecked(form, CaptureBoxes()), 10);
  form.DoubleClick("lblCaptureColumn");
  EXPECT_EQ(CountChecked(form, CaptureBoxes()), 0);
}

// Starting with only the gag box checked, the click checks both and the double click clears both,
// so the row does not return to its first state.
TEST(SettingsTest, DoubleClickTogglesARowOnceMore) {
  Settings form;
  form.SetChecked("chkSayGag", true);
  form.Click("lblSayChannel");
  form.DoubleClick("lblSayChannel");
  EXPECT_FALSE(form.checked("chkSayCap"));
  EXPECT_FALSE(form.checked("chkSayGag"));
}

// The second toggle must run the reaction as well; without it the box would be unchecked while
// Filename stayed enabled.
TEST(SettingsTest, DoubleClickOnACheckBoxTogglesItOnceMoreWithItsReaction) {
  Settings form;
  form.Click("SaveVesk");
  form.DoubleClick("SaveVesk");
  EXPECT_FALSE(form.checked("SaveVesk"));
  EXPECT_FALSE(form.enabled("Filename"));
}

// Only Click on the OK button closes the form; DoubleClick alone leaves it open. The Channel
// header also stays inert, unlike the Capture and Gag headers.
TEST(SettingsTest, DoubleClickOnOtherControlsDoesNothingMore) {
  Settings form;
  form.Show();
  form.DoubleClick("OKButton");
  EXPECT_TRUE(form.visible());
  form.DoubleClick("Label9");
  form.DoubleClick("lblChannelColumn");
  EXPECT_EQ(CountChecked(form, CaptureBoxes()) + CountChecked(form, GagBoxes()), 0);
}

TEST(SettingsTest, ChannelHeaderAndOtherLabelsHaveNoToggle) {
  Settings form;
  form.Click("lblChannelColumn");
  form.Click("SettingsLabel");
  form.Click("Label1");
  EXPECT_EQ(CountChecked(form, CaptureBoxes()) + CountChecked(form, GagBoxes()), 0);
}

// Edits a shown form as a user would and closes it with `close`.
Settings EditAndClose(void (*close)(Settings&)) {
  Settings form;
  form.SetChecked("SaveVesk", true);
  form.Show();
  form.SetFocus("Directory");
  form.SetText("Directory", "C:\\logs");
  // Filename never receives the focus, so its normalised result cannot come from the box losing
  // it.
  form.SetText("Filename", "day.TXT");
  close(form);
  return form;
}

TEST(SettingsTest, OkAndTheCloseRequestBothNormaliseAndHide) {
  const Settings by_ok = EditAndClose([](Settings& form) { form.Click("OKButton"); });
  const Settings by_close = EditAndClose([](Settings& form) { form.RequestClose(); });
  for (const Settings* form : {&by_ok, &by_close}) {
    EXPECT_FALSE(form->visible());
    EXPECT_EQ(form->text("Directory"), "C:\\logs\\");
    EXPECT_EQ(form->text("Filename"), "day");
    EXPECT_TRUE(form->checked("SaveVesk"));
  }
}

// The focus stays on the OK button throughout, so no text box loses it and the close request has
// to normalise by itself. Filename also ends up disabled because SaveVesk is unchecked.
TEST(SettingsTest, CloseRequestWithoutFocusChangeStillNormalises) {
  Settings form;
  form.Show();
  form.SetText("Filename", "x.txt");
  form.RequestClose();
  EXPECT_FALSE(form.visible());
  EXPECT_EQ(form.text("Filename"), "x");
  EXPECT_FALSE(form.enabled("Filename"));
}

// OK hides the form without resetting it, so check marks and captions set during one showing are
// still there in the next.
TEST(SettingsTest, HiddenFormKeepsItsContentsForTheNextShowing) {
  Settings form;
  form.Show();
  form.Click("chkYellCap");
  form.SetCaption("SettingsLabel", "Settings for profile Mage:");
  form.Click("OKButton");
  form.Show();
  EXPECT_TRUE(form.checked("chkYellCap"));
  EXPECT_EQ(form.Find("SettingsLabel")->caption, "Settings for profile Mage:");
  EXPECT_EQ(form.focused(), "OKButton");
}

// Find reports an unknown name with a null pointer, which callers must test for. The other calls
// do nothing, so a wrong name raises no error and leaves focus and visibility alone.
TEST(SettingsTest, UnknownControlsAreIgnored) {
  Settings form;
  EXPECT_EQ(form.Find("Cancel"), nullptr);
  form.Show();
  form.Click("Cancel");
  form.DoubleClick("Cancel");
  form.EditText("Cancel", "x");
  form.SetFocus("Cancel");
  EXPECT_TRUE(form.visible());
  EXPECT_EQ(form.focused(), "OKButton");
}

// Control names do not follow from the channel names: Imm has lblImmsChannel, and Specials has
// chkSpecialsGag beside lblMobsChannel. Going through RowOf avoids building them by hand.
TEST(SettingsTest, RowOfFindsEveryChannel) {
  EXPECT_EQ(RowOf(Channel::Tell).capture_box, "chkTellCap");
  EXPECT_EQ(RowOf(Channel::Imm).label, "lblImmsChannel");
  EXPECT_EQ(RowOf(Channel::Specials).gag_box, "chkSpecialsGag");
  for (Channel channel : kAllChannels) EXPECT_EQ(RowOf(channel).channel, channel);
}

}  // namespace
}  // namespace vesk
