// The settings dialog as a model that knows no toolkit: every control's state
// (caption, tool tip, geometry, enabled, checked, text, colours), the focus
// order, and the form's reactions to the user. A toolkit view draws it and
// forwards the user's events; scripts drive it directly.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/channel.h"

namespace vesk {

enum class ControlKind { CheckBox, Label, TextBox, Button, Line };

// The form sets no colours of its own: controls use the platform's default
// dialog colours, named here by their role so that each view maps them.
// Window is the background of a text box; ButtonFace that of the dialog.
enum class SystemColour { WindowText, ButtonFace, Window };

struct FormControl {
  std::string name;
  ControlKind kind = ControlKind::Label;
  std::string caption;
  std::string tool_tip;
  // Pixels from the client area's top left corner. A line runs from (x, y)
  // to (x + width, y + height).
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool enabled = true;
  bool checked = false;  // check boxes
  std::string text;      // text boxes
  SystemColour text_colour = SystemColour::WindowText;
  SystemColour background_colour = SystemColour::ButtonFace;
};

// The names of the controls that code beyond the form's layout refers to;
// the layout and every such use take them from here.
inline constexpr std::string_view kSettingsLabel = "SettingsLabel";
inline constexpr std::string_view kParsingOnBox = "ParsingOn";
inline constexpr std::string_view kSaveVeskBox = "SaveVesk";
inline constexpr std::string_view kFilenameBox = "Filename";
inline constexpr std::string_view kDirectoryBox = "Directory";
inline constexpr std::string_view kTimeStampLinesBox = "TimeStampLines";
inline constexpr std::string_view kTimeStampFormatBox = "TimeStampFormat";
inline constexpr std::string_view kBufferDumpBox = "BufferDump";
inline constexpr std::string_view kOKButton = "OKButton";
inline constexpr std::string_view kCaptureColumnLabel = "lblCaptureColumn";
inline constexpr std::string_view kGagColumnLabel = "lblGagColumn";

// One row of the channel grid, top to bottom.
struct ChannelRow {
  Channel channel;
  std::string_view label;
  std::string_view capture_box;
  std::string_view gag_box;
};

inline constexpr std::array<ChannelRow, kChannelCount> kChannelRows = {{
    {Channel::Narrate, "lblNarChannel", "chkNarCap", "chkNarGag"},
    {Channel::Chat, "lblChatChannel", "chkChatCap", "chkChatGag"},
    {Channel::Tell, "lblTellChannel", "chkTellCap", "chkTellGag"},
    {Channel::Whisper, "lblWhisperChannel", "chkWhisperCap", "chkWhisperGag"},
    {Channel::Question, "lblQuestionChannel", "chkQuestionCap", "chkQuestionGag"},
    {Channel::Say, "lblSayChannel", "chkSayCap", "chkSayGag"},
    {Channel::Yell, "lblYellChannel", "chkYellCap", "chkYellGag"},
    {Channel::Shout, "lblShoutChannel", "chkShoutCap", "chkShoutGag"},
    {Channel::Imm, "lblImmsChannel", "chkImmCap", "chkImmGag"},
    {Channel::Specials, "lblMobsChannel", "chkSpecialsCap", "chkSpecialsGag"},
}};

// The row of `channel` in the grid.
const ChannelRow& RowOf(Channel channel);

class Settings {
 public:
  static constexpr int kClientWidth = 442;
  static constexpr int kClientHeight = 309;

  // Creates the form hidden, with every control in its designed state.
  Settings();

  const std::string& title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }

  // Whether the form is shown. Show() gives the focus to OKButton.
  bool visible() const { return visible_; }
  void Show();

  const std::vector<FormControl>& controls() const { return controls_; }
  // The control named `name`, or nullptr when the form has none.
  const FormControl* Find(std::string_view name) const;
  FormControl* Find(std::string_view name);

  // Access by name for code that knows the control exists; asserts so.
  bool checked(std::string_view name) const;
  const std::string& text(std::string_view name) const;
  bool enabled(std::string_view name) const;

  // Changes made by code, not by the user. Checking SaveVesk or
  // TimeStampLines from code runs the form's reaction, as a click would.
  void SetChecked(std::string_view name, bool checked);
  void SetText(std::string_view name, std::string text);
  void SetCaption(std::string_view name, std::string caption);
  // Swaps the control's text and background colours.
  void ExchangeColours(std::string_view name);

  // Normalises the log directory and file name and enables the controls that
  // depend on SaveVesk and TimeStampLines.
  void Make_Valid();  // NOLINT(readability-identifier-naming): the form's public name

  // The user's actions. Click toggles a check box (with its reaction), runs a
  // label's toggle or presses OK. DoubleClick is the double-click event that a
  // toolkit delivers after the click of a double click: it toggles a check box
  // or runs a label's toggle once more, and does nothing on other controls.
  // EditText replaces an enabled text box's text, then the box loses the
  // focus; a disabled box is left as it is. RequestClose is the window's close
  // request: refused, the form runs Make_Valid and hides.
  void Click(std::string_view name);
  void DoubleClick(std::string_view name);
  void EditText(std::string_view name, std::string text);
  void LoseFocus(std::string_view name);
  void RequestClose();
  // Gives the focus to an enabled control of the focus order; the control
  // that held it loses it first, with its reaction. Clicking a check box or
  // the button moves the focus to it before the click acts.
  void SetFocus(std::string_view name);

  // The names of the controls that take the focus, in order.
  const std::vector<std::string>& focus_order() const { return focus_order_; }
  const std::string& focused() const { return focused_; }

 private:
  std::string title_;
  bool visible_ = false;
  std::vector<FormControl> controls_;
  std::vector<std::string> focus_order_;
  std::string focused_;
};

}  // namespace vesk
