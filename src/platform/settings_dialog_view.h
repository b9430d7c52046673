// The Qt dialog that draws a settings form model: every control at its
// place, with its caption, tool tip, enabled state and colours, and the
// focus order of the form. It forwards the user's clicks, double clicks,
// edits and focus changes to the model and redraws every control from the
// model after each. Runs on the Qt GUI thread.
#pragma once

#include <QDialog>
#include <map>
#include <string>
#include <string_view>

namespace vesk {

class Settings;

class SettingsDialogView final : public QDialog {
 public:
  // A dialog without owner window, its client area the form's size. `form`
  // must outlive the view.
  explicit SettingsDialogView(Settings& form);

  // Redraws every control from the model.
  void Refresh();

  // The widget that draws the control named `name`; nullptr for none.
  QWidget* widget(std::string_view name) const;

 protected:
  void showEvent(QShowEvent* event) override;
  // The close box and the system menu: the form refuses the close, runs its
  // reaction and hides itself, and the dialog then returns from exec().
  void closeEvent(QCloseEvent* event) override;
  // The form has no Cancel, so Escape does nothing.
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateWidgets();
  // Acts on a change the user made: redraws, and ends the dialog once the
  // form has hidden itself.
  void AfterUserAction();

  Settings& form_;
  std::map<std::string, QWidget*, std::less<>> widgets_;
  std::map<const QObject*, std::string> names_;
  bool refreshing_ = false;
  bool refresh_again_ = false;
};

}  // namespace vesk
