/*
 * Turns one scripted user action into calls on the settings form. CheckDialogAction tests an
 * action against the form without changing it and gives the reason for a refusal as text;
 * ApplyDialogAction carries the action out and does not repeat that test.
 */
#include "host/doubles/dialog_action.h"

#include "settings/settings_form.h"

namespace vesk {

std::optional<std::string> CheckDialogAction(const Settings& form, const DialogAction& action) {
  // Close uses no control, so it returns before the lookup, which could refuse it over a name it
  // never needs.
  if (action.kind == DialogActionKind::Close) return std::nullopt;
  const FormControl* control = form.Find(action.control);
  if (control == nullptr) return "the dialog has no control \"" + action.control + "\"";
  if (action.kind == DialogActionKind::Text && control->kind != ControlKind::TextBox) {
    return "\"" + action.control + "\" is not a text box";
  }
  return std::nullopt;
}

void ApplyDialogAction(Settings& form, const DialogAction& action) {
  switch (action.kind) {
    case DialogActionKind::Click:
      form.Click(action.control);
      break;
    case DialogActionKind::DoubleClick:
      // A toolkit delivers the first click, then the double click.
      form.Click(action.control);
      form.DoubleClick(action.control);
      break;
    case DialogActionKind::Text:
      form.EditText(action.control, action.text);
      break;
    case DialogActionKind::Close:
      form.RequestClose();
      break;
  }
}

}  // namespace vesk
