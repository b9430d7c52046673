// The settings form: its controls as designed, the grid's row and column
// toggles, and Make_Valid.
#include "settings/settings_form.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <utility>

#include "plugin/plugin_constants.h"

namespace vesk {

namespace {

// Geometry of the designed form, in pixels.
constexpr int kLabelHeight = 13;
constexpr int kCheckBoxHeight = 16;
constexpr int kLeftCheckBoxWidth = 260;
constexpr int kTextBoxWidth = 129;
constexpr int kTextBoxHeight = 19;
constexpr int kGridBoxSize = 16;
constexpr int kGridTop = 32;
// Rows start 24 pixels apart, so the tenth, Specials, sits at 32 + 9 * 24 = 248 and its boxes end
// at 264, just above the OK button at 272. A pitch of 25 would already put its capture box over
// the button, as would an eleventh row.
constexpr int kGridRowPitch = 24;
constexpr int kChannelLabelX = 296;
constexpr int kChannelLabelWidth = 52;
constexpr int kCaptureBoxX = 352;
constexpr int kGagBoxX = 400;

// The form's title as designed; the plugin replaces it at once.
constexpr std::string_view kDesignTitle = "Vesk Setup";

std::string AuthorNotice() {
  return "Vesk " + std::string(kVersionText) + ", by the Vesk developers.";
}

std::string AuthorToolTip() {
  return "Vesk, the " + std::string(kDisplayName) + ", version " + std::string(kVersionText) +
         ", by the Vesk developers.";
}

// DesignedControls pairs a RowText with its ChannelRow by index alone, so a row moved in one table
// must move in the other too, or its caption lands on another channel's label.
struct RowText {
  std::string_view caption;
  std::string_view tool_tip;
};

// Captions and tool tips of the grid's rows, in the order of kChannelRows.
constexpr std::array<RowText, kChannelCount> kRowTexts = {{
    {"Narrate", "Controls narrate filtering."},
    {"Chat", "Controls chat filtering."},
    {"Tell", "Controls tell and reply filtering."},
    {"Whisper", "Controls whisper filtering."},
    {"Question", "Controls question filtering."},
    {"Say", "Controls say filtering."},
    {"Yell", "Controls yell filtering."},
    {"Shout", "Controls shout filtering."},
    {"Immortals", "Controls imm filtering."},
    {"Specials", "Controls special channel filtering (rats, ravens, wolves)."},
}};

FormControl Make(std::string_view name, ControlKind kind, int x, int y, int width, int height,
                 std::string_view caption = {}, std::string_view tool_tip = {}) {
  FormControl control;
  control.name = std::string(name);
  control.kind = kind;
  control.caption = std::string(caption);
  control.tool_tip = std::string(tool_tip);
  control.x = x;
  control.y = y;
  control.width = width;
  control.height = height;
  // The other kinds keep FormControl's ButtonFace and so blend with the dialog.
  if (kind == ControlKind::TextBox) control.background_colour = SystemColour::Window;
  return control;
}

FormControl Label(std::string_view name, int x, int y, int width, std::string_view caption,
                  std::string_view tool_tip = {}) {
  return Make(name, ControlKind::Label, x, y, width, kLabelHeight, caption, tool_tip);
}

// Starts at x = 24 and ends at 284, which leaves 12 pixels before the grid's labels at
// kChannelLabelX.
FormControl LeftCheckBox(std::string_view name, int y, std::string_view caption,
                         std::string_view tool_tip) {
  return Make(name, ControlKind::CheckBox, 24, y, kLeftCheckBoxWidth, kCheckBoxHeight, caption,
              tool_tip);
}

FormControl TextBox(std::string_view name, int y) {
  return Make(name, ControlKind::TextBox, 152, y, kTextBoxWidth, kTextBoxHeight);
}

// Every control starts enabled and unchecked, including those that depend on SaveVesk and
// TimeStampLines; they take their proper enabled state only once Make_Valid has run. Names must be
// unique, because Find returns the first match.
std::vector<FormControl> DesignedControls() {
  std::vector<FormControl> controls = {
      Label(kSettingsLabel, 16, 8, 264, "Settings for profile Default:"),
      LeftCheckBox(kParsingOnBox, 40, "On at connect?",
                   "Should the plugin be enabled when you connect to the MUD?"),
      LeftCheckBox(kSaveVeskBox, 56, "Automatic logging on?",
                   "Start logging output window at connect?"),
      Label("Label5", 48, 80, 96, "Filename:", "Filename to save logs to in zMUD time format"),
      TextBox(kFilenameBox, 80),
      Label("Label6", 48, 92, 100, "(zMUD time format)"),
      Label("Label2", 48, 108, 100, "Directory to log to:", "Directory to save the logs to"),
      TextBox(kDirectoryBox, 106),
      Label("Label3", 48, 120, 100, "(blank = zMUD dir)"),
      LeftCheckBox(kTimeStampLinesBox, 136, "Time stamps?",
                   "Prepend time stamps to each matching line in the output window?"),
      Label("Label7", 48, 160, 100,
            "Time stamp format:", "Format of line time stamps (in zMUD time format)"),
      TextBox(kTimeStampFormatBox, 160),
      Label("Label8", 48, 176, 100, "(zMUD time format)"),
      LeftCheckBox(kBufferDumpBox, 192, "Enable buffer dumping with veskdump command?",
                   "Keep a running buffer of text to/from the MUD so dumps can be made and sent "
                   "in to report bugs. Not recommended for normal use because of much higher "
                   "memory requirements."),
      Label("Label9", 24, 216, 256, "Hint: Hover over an item for help with it."),
      Make("Line1", ControlKind::Line, 24, 240, 280 - 24, 0),
      Label("Label1", 16, 248, 264, AuthorNotice(), AuthorToolTip()),
      Make("Label4", ControlKind::Label, 40, 272, 264, 2 * kLabelHeight,
           "You must reconnect for some changes made in this dialog to take effect."),
      Make(kOKButton, ControlKind::Button, 312, 272, 81, 25, "OK"),
      Label("lblChannelColumn", 296, 8, 44, "Channel"),
      Label(kCaptureColumnLabel, 344, 8, 44, "Capture"),
      Label(kGagColumnLabel, 392, 8, 32, "Gag"),
      Make("Line2", ControlKind::Line, 16, 24, 424 - 16, 0),
  };
  // The grid is computed from kChannelRows rather than listed, so row 2, Tell, gets y = 32 + 2 *
  // 24 = 80 for its label and both boxes.
  for (std::size_t row = 0; row < kChannelRows.size(); ++row) {
    const int y = kGridTop + static_cast<int>(row) * kGridRowPitch;
    const ChannelRow& names = kChannelRows[row];
    controls.push_back(Label(names.label, kChannelLabelX, y, kChannelLabelWidth,
                             kRowTexts[row].caption, kRowTexts[row].tool_tip));
    controls.push_back(Make(names.capture_box, ControlKind::CheckBox, kCaptureBoxX, y, kGridBoxSize,
                            kGridBoxSize));
    controls.push_back(
        Make(names.gag_box, ControlKind::CheckBox, kGagBoxX, y, kGridBoxSize, kGridBoxSize));
  }
  return controls;
}

// Labels and lines are left out, which is what makes SetFocus refuse them. A name added here must
// also exist in DesignedControls.
std::vector<std::string> DesignedFocusOrder() {
  std::vector<std::string> order;
  for (std::string_view name : {kOKButton, kParsingOnBox, kSaveVeskBox, kFilenameBox, kDirectoryBox,
                                kTimeStampLinesBox, kTimeStampFormatBox, kBufferDumpBox}) {
    order.emplace_back(name);
  }
  // Two loops instead of one, so that the focus runs down the whole Capture column before it
  // enters the Gag column.
  for (const ChannelRow& row : kChannelRows) order.emplace_back(row.capture_box);
  for (const ChannelRow& row : kChannelRows) order.emplace_back(row.gag_box);
  return order;
}

bool EndsInTxt(const std::string& text) {
  constexpr std::string_view kExtension = ".txt";
  // Without this check the start of the comparison would lie before the text's first character.
  if (text.size() < kExtension.size()) return false;
  return std::equal(kExtension.begin(), kExtension.end(), text.end() - kExtension.size(),
                    [](char wanted, char got) {
                      // The cast is needed because std::tolower is undefined for negative values,
                      // which a plain char above 127 can have. Only the text is lowered;
                      // kExtension must stay in lower case.
                      return wanted == std::tolower(static_cast<unsigned char>(got));
                    });
}

enum class GridColumn { Capture, Gag };

}  // namespace

// Searches by channel instead of indexing, so the grid's order is free to differ from the enum's.
// The reference points into a constant table and stays valid for the whole run. The channel must
// have a row.
const ChannelRow& RowOf(Channel channel) {
  const auto row = std::find_if(kChannelRows.begin(), kChannelRows.end(),
                                [channel](const ChannelRow& r) { return r.channel == channel; });
  assert(row != kChannelRows.end());
  return *row;
}

Settings::Settings()
    : title_(kDesignTitle), controls_(DesignedControls()), focus_order_(DesignedFocusOrder()) {}

void Settings::Show() {
  visible_ = true;
  // Written directly, not through SetFocus, so showing the form does not run the reaction of a box
  // that still held the focus when the form was hidden.
  focused_ = std::string(kOKButton);
}

// No method adds or removes controls after construction, so a pointer returned here stays good
// while the form lives, even across Make_Valid or a change of focus. Click and EditText rely on
// that.
const FormControl* Settings::Find(std::string_view name) const {
  const auto found = std::find_if(controls_.begin(), controls_.end(),
                                  [name](const FormControl& c) { return c.name == name; });
  return found == controls_.end() ? nullptr : &*found;
}

FormControl* Settings::Find(std::string_view name) {
  // std::as_const selects the const overload; without it this one would call itself without end.
  // Casting the const away is sound because this overload can only be called on a form that is not
  // const.
  return const_cast<FormControl*>(std::as_const(*this).Find(name));
}

bool Settings::checked(std::string_view name) const {
  const FormControl* control = Find(name);
  assert(control != nullptr);
  return control->checked;
}

const std::string& Settings::text(std::string_view name) const {
  const FormControl* control = Find(name);
  assert(control != nullptr);
  return control->text;
}

bool Settings::enabled(std::string_view name) const {
  const FormControl* control = Find(name);
  assert(control != nullptr);
  return control->enabled;
}

void Settings::SetChecked(std::string_view name, bool checked) {
  FormControl* control = Find(name);
  assert(control != nullptr && control->kind == ControlKind::CheckBox);
  // Setting the state a box already has is no change and runs no reaction, so a caller that needs
  // the form normalised whatever the old states were must call Make_Valid itself.
  if (control->checked == checked) return;
  // Must precede the reaction, since Make_Valid reads the box's new state to decide what to
  // enable.
  control->checked = checked;
  // Like the toolkit, a change of state made by code counts as a click.
  if (name == kSaveVeskBox || name == kTimeStampLinesBox) Make_Valid();
}

// Stores the text as given and ignores whether the box is enabled. A directory set without its
// closing backslash stays that way until Make_Valid next runs.
void Settings::SetText(std::string_view name, std::string text) {
  FormControl* control = Find(name);
  assert(control != nullptr && control->kind == ControlKind::TextBox);
  control->text = std::move(text);
}

void Settings::SetCaption(std::string_view name, std::string caption) {
  FormControl* control = Find(name);
  assert(control != nullptr);
  control->caption = std::move(caption);
}

// A label with default colours goes from WindowText on ButtonFace to ButtonFace on WindowText; a
// second call restores it.
void Settings::ExchangeColours(std::string_view name) {
  FormControl* control = Find(name);
  assert(control != nullptr);
  std::swap(control->text_colour, control->background_colour);
}

// Runs when either log text box loses the focus, when SaveVesk or TimeStampLines changes, and
// before the form hides, so each step has to cope with text that is already normalised.
void Settings::Make_Valid() {
  FormControl& directory = *Find(kDirectoryBox);
  // A blank directory means the zMUD directory, as Label3 tells the user, so it must stay blank: a
  // lone backslash would name the root instead. The emptiness check also guards back(), which
  // needs at least one character.
  if (!directory.text.empty() && directory.text.back() != '\\') directory.text += '\\';

  FormControl& file_name = *Find(kFilenameBox);
  // The 4 is the length of the extension EndsInTxt matches in either case: "Night.TXT" becomes
  // "Night".
  if (EndsInTxt(file_name.text)) file_name.text.resize(file_name.text.size() - 4);

  const bool logging = checked(kSaveVeskBox);
  // The SaveVesk box itself is not in the list, otherwise logging could not be switched on again
  // by the user. These names are dereferenced unchecked, so renaming one in DesignedControls means
  // renaming it here.
  for (std::string_view name : std::array<std::string_view, 6>{
           kDirectoryBox, kFilenameBox, "Label2", "Label3", "Label5", "Label6"}) {
    Find(name)->enabled = logging;
  }
  const bool time_stamps = checked(kTimeStampLinesBox);
  for (std::string_view name :
       std::array<std::string_view, 3>{"Label7", "Label8", kTimeStampFormatBox}) {
    Find(name)->enabled = time_stamps;
  }
}

namespace {

// Sets every box of a column to one state computed from the states before:
// all checked becomes all unchecked, anything else all checked.
void ToggleColumn(Settings& form, GridColumn column) {
  auto box = [column](const ChannelRow& row) {
    return column == GridColumn::Capture ? row.capture_box : row.gag_box;
  };
  // Worked out before the first box is changed. With nine of ten boxes checked it is false, so the
  // loop checks the tenth and the other nine calls return early.
  const bool all_checked =
      std::all_of(kChannelRows.begin(), kChannelRows.end(),
                  [&](const ChannelRow& row) { return form.checked(box(row)); });
  for (const ChannelRow& row : kChannelRows) form.SetChecked(box(row), !all_checked);
}

void ToggleRow(Settings& form, const ChannelRow& row) {
  // One checked box of the two counts as not both, so the first toggle completes the pair and the
  // next clears it.
  const bool both_checked = form.checked(row.capture_box) && form.checked(row.gag_box);
  form.SetChecked(row.capture_box, !both_checked);
  form.SetChecked(row.gag_box, !both_checked);
}

// Runs the toggle of a label; false when the label has none.
bool RunLabelToggle(Settings& form, std::string_view name) {
  if (name == kCaptureColumnLabel) {
    ToggleColumn(form, GridColumn::Capture);
    return true;
  }
  if (name == kGagColumnLabel) {
    ToggleColumn(form, GridColumn::Gag);
    return true;
  }
  for (const ChannelRow& row : kChannelRows) {
    if (row.label == name) {
      ToggleRow(form, row);
      return true;
    }
  }
  // Plain labels such as SettingsLabel end here. Click and DoubleClick ignore the result, so for
  // them a click has no effect.
  return false;
}

}  // namespace

void Settings::Click(std::string_view name) {
  FormControl* control = Find(name);
  // An unknown name is ignored rather than asserted, unlike in the accessors by name, and so is a
  // disabled control.
  if (control == nullptr || !control->enabled) return;
  switch (control->kind) {
    case ControlKind::CheckBox:
      // Moving the focus first means that a file name or directory being left is normalised before
      // the box changes.
      SetFocus(name);
      SetChecked(name, !control->checked);
      break;
    case ControlKind::Label:
      // Labels take no focus, so the control that holds it keeps it and its reaction does not run.
      RunLabelToggle(*this, name);
      break;
    case ControlKind::Button:
      SetFocus(name);
      // Called explicitly because SetFocus returns early when OK already has the focus, as it does
      // right after Show, and would then normalise nothing.
      Make_Valid();
      visible_ = false;
      break;
    case ControlKind::TextBox:
      SetFocus(name);
      break;
    case ControlKind::Line:
      break;
  }
}

// Acts on top of the Click that came before it. An unchecked box ends unchecked again, and a
// partly checked column is first checked throughout, then cleared. The focus is not touched, since
// that Click has already moved it.
void Settings::DoubleClick(std::string_view name) {
  FormControl* control = Find(name);
  if (control == nullptr || !control->enabled) return;
  if (control->kind == ControlKind::CheckBox) {
    SetChecked(name, !control->checked);
  } else if (control->kind == ControlKind::Label) {
    RunLabelToggle(*this, name);
  }
}

void Settings::EditText(std::string_view name, std::string text) {
  FormControl* control = Find(name);
  if (control == nullptr || control->kind != ControlKind::TextBox || !control->enabled) return;
  SetFocus(name);
  control->text = std::move(text);
  // Leaving the box is what normalises the new text: "run.txt" typed into Filename is kept as
  // "run". The time stamp format has no such reaction and stays as typed.
  LoseFocus(name);
}

void Settings::LoseFocus(std::string_view name) {
  // Only the holder gives up the focus, but the reaction below runs for the named box whether it
  // held the focus or not.
  if (focused_ == name) focused_.clear();
  if (name == kFilenameBox || name == kDirectoryBox) Make_Valid();
}

void Settings::SetFocus(std::string_view name) {
  // Without this return, a click in the focused box would count as leaving it and run its
  // reaction.
  if (focused_ == name) return;
  const FormControl* control = Find(name);
  if (control == nullptr || !control->enabled ||
      std::find(focus_order_.begin(), focus_order_.end(), name) == focus_order_.end()) {
    return;
  }
  // The new name is in place before the old control reacts, so LoseFocus finds a different holder
  // and does not clear it. The previous name is kept as a copy because focused_ is overwritten
  // here.
  const std::string previous = std::exchange(focused_, std::string(name));
  if (!previous.empty()) {
    LoseFocus(previous);
    focused_ = std::string(name);
  }
}

void Settings::RequestClose() {
  // The close is refused so that the form and its contents live on; it is
  // only hidden, as OK hides it.
  Make_Valid();
  // focused_ keeps its value while the form is hidden; Show sets it anew.
  visible_ = false;
}

}  // namespace vesk
