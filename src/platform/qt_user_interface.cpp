// Qt message boxes and the settings dialog.
#include "platform/qt_user_interface.h"

#include <QApplication>
#include <QMessageBox>
#include <algorithm>

#include "platform/settings_dialog_view.h"
#include "settings/settings_form.h"

namespace vesk {

namespace {

// Shows message boxes and the settings form modally: both calls block in an event loop until the
// box or dialog ends. The constructor makes the QApplication they need unless the program already
// has one. Texts are taken as Latin-1, one character per byte, so byte 0xE9 becomes U+00E9.
QString ToQString(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// QApplication keeps references to its arguments for its whole life.
int g_argument_count = 1;
char g_program_name[] = "vesk";
char* g_arguments[] = {g_program_name, nullptr};

}  // namespace

QtUserInterface::QtUserInterface(MessageBoxes boxes) : boxes_(boxes) {
  if (QApplication::instance() == nullptr) {
    application_ = std::make_unique<QApplication>(g_argument_count, g_arguments);
  }
  // A program that serves others (the proxy) must not end because someone
  // closed the last window it showed.
  QApplication::setQuitOnLastWindowClosed(false);
}

QtUserInterface::~QtUserInterface() {
  for (const QPointer<QMessageBox>& box : open_boxes_) delete box.data();
}

void QtUserInterface::ShowMessage(const std::string& title, const std::string& text,
                                  MessageIcon icon) {
  const QMessageBox::Icon shape =
      icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::Information;
  if (boxes_ == MessageBoxes::Modal) {
    QMessageBox box(shape, ToQString(title), ToQString(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return;
  }
  if (open_boxes() >= kMostOpenBoxes) return;
  auto* box = new QMessageBox(shape, ToQString(title), ToQString(text), QMessageBox::Ok);
  box->setTextFormat(Qt::PlainText);
  box->setWindowModality(Qt::NonModal);
  // OK, Return or the window's close deletes it.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->show();
  open_boxes_.emplace_back(box);
}

std::size_t QtUserInterface::open_boxes() {
  std::erase_if(open_boxes_, [](const QPointer<QMessageBox>& box) { return box.isNull(); });
  return open_boxes_.size();
}

void QtUserInterface::ShowSettingsDialog(Settings& form) {
  form.Show();
  SettingsDialogView view(form);
  open_dialog_ = &view;
  view.exec();
  open_dialog_ = nullptr;
  if (form.visible()) form.RequestClose();
}

void QtUserInterface::CloseSettingsDialog() {
  if (open_dialog_ != nullptr) open_dialog_->close();
}

}  // namespace vesk
