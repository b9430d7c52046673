// Modal Qt message boxes and the settings dialog.
#include "platform/qt_user_interface.h"

#include <QApplication>
#include <QMessageBox>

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

QtUserInterface::QtUserInterface() {
  if (QApplication::instance() == nullptr) {
    application_ = std::make_unique<QApplication>(g_argument_count, g_arguments);
  }
}

QtUserInterface::~QtUserInterface() = default;

void QtUserInterface::ShowMessage(const std::string& title, const std::string& text,
                                  MessageIcon icon) {
  QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::Information,
                  ToQString(title), ToQString(text), QMessageBox::Ok);
  // By default Qt guesses the format, and a text that looks like HTML would be shown as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void QtUserInterface::ShowSettingsDialog(Settings& form) {
  form.Show();
  SettingsDialogView view(form);
  view.exec();
  if (form.visible()) form.RequestClose();
}

}  // namespace vesk
