// Drawing the settings form with Qt widgets and forwarding the user's events.
#include "platform/settings_dialog_view.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <cassert>
#include <functional>
#include <utility>

#include "settings/settings_form.h"

namespace vesk {

namespace {

QString ToQString(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A label that reports clicks and double clicks. A click is a press and a
// release over the label; a double click arrives after the click of its
// first press, and the release that ends it is no click of its own.
class ControlLabel final : public QLabel {
 public:
  ControlLabel(QWidget* parent, std::function<void()> on_click,
               std::function<void()> on_double_click)
      : QLabel(parent),
        on_click_(std::move(on_click)),
        on_double_click_(std::move(on_double_click)) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) pressed_ = true;
    event->accept();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    const bool pressed = std::exchange(pressed_, false);
    if (std::exchange(ends_double_click_, false)) return;
    if (pressed && rect().contains(event->position().toPoint())) on_click_();
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = false;
    ends_double_click_ = true;
    on_double_click_();
  }

 private:
  std::function<void()> on_click_;
  std::function<void()> on_double_click_;
  bool pressed_ = false;
  bool ends_double_click_ = false;
};

// The font of a classic Windows dialog, or the nearest one installed: the
// controls' sizes are made for it. Only installed families are asked for,
// so that no font substitution picks a wider one.
QFont DialogFont() {
  QFont font;
  font.setPixelSize(11);
  for (const char* family :
       {"MS Sans Serif", "Microsoft Sans Serif", "Tahoma", "Liberation Sans", "Arial"}) {
    if (QFontDatabase::hasFamily(QString::fromLatin1(family))) {
      font.setFamily(QString::fromLatin1(family));
      return font;
    }
  }
  // Other sans fonts are wider; their condensed face a pixel smaller comes
  // close enough for every caption to fit.
  font.setStretch(QFont::SemiCondensed);
  font.setPixelSize(10);
  return font;
}

QColor ColourOf(SystemColour colour, const QPalette& palette) {
  switch (colour) {
    case SystemColour::WindowText:
      return palette.color(QPalette::Active, QPalette::WindowText);
    case SystemColour::ButtonFace:
      return palette.color(QPalette::Active, QPalette::Button);
    case SystemColour::Window:
      return palette.color(QPalette::Active, QPalette::Base);
  }
  return palette.color(QPalette::Active, QPalette::WindowText);
}

// Gives the widget the control's text and background colours. The disabled
// colours stay the platform's, so that a disabled control is greyed.
void ApplyColours(QWidget& widget, const FormControl& control, const QPalette& base) {
  QPalette palette = base;
  const QColor text = ColourOf(control.text_colour, base);
  const QColor background = ColourOf(control.background_colour, base);
  const bool text_box = control.kind == ControlKind::TextBox;
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    if (text_box) {
      palette.setColor(group, QPalette::Text, text);
      palette.setColor(group, QPalette::Base, background);
    } else {
      palette.setColor(group, QPalette::WindowText, text);
      palette.setColor(group, QPalette::ButtonText, text);
      palette.setColor(group, QPalette::Window, background);
      palette.setColor(group, QPalette::Button, background);
    }
  }
  widget.setPalette(palette);
  // Check boxes and labels paint their background only when asked to.
  widget.setAutoFillBackground(!text_box);
}

}  // namespace

SettingsDialogView::SettingsDialogView(Settings& form)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      form_(form) {
  setFont(DialogFont());
  setFixedSize(Settings::kClientWidth, Settings::kClientHeight);
  setModal(true);
  CreateWidgets();
  Refresh();
}

void SettingsDialogView::CreateWidgets() {
  for (const FormControl& control : form_.controls()) {
    const std::string name = control.name;
    QWidget* widget = nullptr;
    switch (control.kind) {
      case ControlKind::CheckBox: {
        auto* box = new QCheckBox(this);
        connect(box, &QCheckBox::clicked, this, [this, name] {
          form_.Click(name);
          AfterUserAction();
        });
        widget = box;
        break;
      }
      case ControlKind::Label: {
        auto* label = new ControlLabel(
            this,
            [this, name] {
              form_.Click(name);
              AfterUserAction();
            },
            [this, name] {
              form_.DoubleClick(name);
              AfterUserAction();
            });
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(control.height >= 2 * fontMetrics().height());
        widget = label;
        break;
      }
      case ControlKind::TextBox: {
        auto* edit = new QLineEdit(this);
        // A text holds the characters U+0000 to U+00FF only.
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[\\x{0}-\\x{ff}]*")), edit));
        connect(edit, &QLineEdit::textEdited, this, [this, name](const QString& text) {
          form_.SetText(name, text.toLatin1().toStdString());
        });
        widget = edit;
        break;
      }
      case ControlKind::Button: {
        auto* button = new QPushButton(this);
        button->setAutoDefault(true);
        button->setDefault(true);
        connect(button, &QPushButton::clicked, this, [this, name] {
          form_.Click(name);
          AfterUserAction();
        });
        widget = button;
        break;
      }
      case ControlKind::Line: {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        widget = line;
        break;
      }
    }
    assert(widget != nullptr);
    widget->setObjectName(QString::fromStdString(name));
    if (control.kind == ControlKind::Line) {
      // An etched line is two pixels high; it is centred on the line's y.
      widget->setGeometry(control.x, control.y - 1, control.width, 3);
    } else {
      widget->setGeometry(control.x, control.y, control.width, control.height);
    }
    widgets_.emplace(name, widget);
    names_.emplace(widget, name);
  }

  const std::vector<std::string>& order = form_.focus_order();
  for (const std::string& name : order) {
    QWidget* focusable = widget(name);
    assert(focusable != nullptr);
    focusable->setFocusPolicy(Qt::StrongFocus);
    focusable->installEventFilter(this);
  }
  for (std::size_t i = 1; i < order.size(); ++i) {
    setTabOrder(widget(order[i - 1]), widget(order[i]));
  }
}

QWidget* SettingsDialogView::widget(std::string_view name) const {
  const auto found = widgets_.find(name);
  return found == widgets_.end() ? nullptr : found->second;
}

void SettingsDialogView::Refresh() {
  // Disabling a widget can move the focus, whose events change the model
  // again; such changes are drawn by one more pass rather than from inside.
  if (refreshing_) {
    refresh_again_ = true;
    return;
  }
  refreshing_ = true;
  do {
    refresh_again_ = false;
    setWindowTitle(ToQString(form_.title()));
    const QPalette base = palette();
    for (const FormControl& control : form_.controls()) {
      QWidget* drawn = widget(control.name);
      drawn->setEnabled(control.enabled);
      drawn->setToolTip(ToQString(control.tool_tip));
      ApplyColours(*drawn, control, base);
      switch (control.kind) {
        case ControlKind::CheckBox: {
          auto* box = static_cast<QCheckBox*>(drawn);
          box->setText(ToQString(control.caption));
          const QSignalBlocker blocker(box);
          box->setChecked(control.checked);
          break;
        }
        case ControlKind::Label:
          static_cast<QLabel*>(drawn)->setText(ToQString(control.caption));
          break;
        case ControlKind::TextBox: {
          auto* edit = static_cast<QLineEdit*>(drawn);
          const QString text = ToQString(control.text);
          if (edit->text() != text) edit->setText(text);
          break;
        }
        case ControlKind::Button:
          static_cast<QPushButton*>(drawn)->setText(ToQString(control.caption));
          break;
        case ControlKind::Line:
          break;
      }
    }
  } while (refresh_again_);
  refreshing_ = false;
}

void SettingsDialogView::AfterUserAction() {
  Refresh();
  if (!form_.visible() && isVisible()) accept();
}

void SettingsDialogView::showEvent(QShowEvent* event) {
  if (!form_.visible()) form_.Show();
  QDialog::showEvent(event);
  Refresh();
  if (QWidget* focused = widget(form_.focused())) focused->setFocus(Qt::OtherFocusReason);
}

void SettingsDialogView::closeEvent(QCloseEvent* event) {
  event->ignore();
  form_.RequestClose();
  AfterUserAction();
}

void SettingsDialogView::reject() {}

bool SettingsDialogView::eventFilter(QObject* watched, QEvent* event) {
  const bool focus_in = event->type() == QEvent::FocusIn;
  if (focus_in || event->type() == QEvent::FocusOut) {
    const auto found = names_.find(watched);
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Switching to another window or opening a context menu moves no focus
    // within the form.
    if (found != names_.end() && reason != Qt::ActiveWindowFocusReason &&
        reason != Qt::PopupFocusReason) {
      if (focus_in) {
        form_.SetFocus(found->second);
      } else {
        form_.LoseFocus(found->second);
      }
      AfterUserAction();
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace vesk
