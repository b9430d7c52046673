// The user's actions on the modal settings dialog, as a script gives them,
// and the check that they name controls the form has.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vesk {

class Settings;

enum class DialogActionKind {
  Click,        // the control is clicked
  DoubleClick,  // the control is clicked, then gets the double click
  Text,         // a text box's text is replaced, then it loses the focus
  Close,        // the window's close request
};

struct DialogAction {
  DialogActionKind kind = DialogActionKind::Click;
  std::string control;  // every kind but Close
  std::string text;     // Text only
  bool operator==(const DialogAction&) const = default;
};

// Why `action` cannot be applied to `form`: it names a control the form does
// not have, or gives a text to a control that is not a text box. std::nullopt
// when it can.
std::optional<std::string> CheckDialogAction(const Settings& form, const DialogAction& action);

// Applies `action` to the shown form as the user's doing.
void ApplyDialogAction(Settings& form, const DialogAction& action);

}  // namespace vesk
