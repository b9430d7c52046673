// Messages and the settings dialog on a terminal.
#include "platform/terminal_user_interface.h"

#include <QString>

#include "settings/settings_form.h"

namespace vesk {

namespace {

// The terminal shows UTF-8; the texts are characters 0 to 255.
std::string ForTerminal(const std::string& text) {
  // Latin-1 maps each byte to the code point of the same number, so a byte above 127 becomes two
  // in UTF-8: 0xE9 goes out as 0xC3 0xA9. Passing the size keeps text after an embedded null.
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))
      .toUtf8()
      .toStdString();
}

}  // namespace

TerminalUserInterface::TerminalUserInterface(std::ostream& err, std::filesystem::path settings_file)
    : err_(err), settings_file_(std::move(settings_file)) {}

void TerminalUserInterface::ShowMessage(const std::string& title, const std::string& text,
                                        MessageIcon icon) {
  err_ << ForTerminal(title) << " [" << (icon == MessageIcon::Critical ? "critical" : "information")
       << "]: " << ForTerminal(text) << '\n'
       << std::flush;
}

void TerminalUserInterface::ShowSettingsDialog(Settings& form) {
  // The path skips ForTerminal, which would encode a UTF-8 path a second time.
  err_ << ForTerminal(form.title())
       << ": the settings dialog cannot be shown without a display; the settings in "
       << settings_file_.string() << " are kept as they are.\n"
       << std::flush;
  // Show precedes the close request, so the form passes through the steps of a dialog that was
  // opened and then closed.
  form.Show();
  form.RequestClose();
}

}  // namespace vesk
