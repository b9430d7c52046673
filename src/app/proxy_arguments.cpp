/*
 * Turns the words after "vesk proxy" into ProxyOptions and holds the usage text. A local table
 * ties each option to a handler that writes its value into the options being built, so
 * ReadCommandLine fills them as it goes through the words. What depends on more than one word
 * comes after that: the help shortcut, the single game address, and the capture address worked out
 * from the listen address. Bad input ends in a UsageError, and no options are returned.
 */
#include "app/proxy_arguments.h"

#include <QHostAddress>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "app/input_error.h"
#include "app/option_reader.h"
#include "app/setting_options.h"

namespace vesk {
namespace {

// An empty `option` stands for the game's address, which has no option name to put before the
// error.
ListenAddress ParseAddress(const std::string& option, const std::string& text) {
  std::string error;
  const std::optional<ListenAddress> address = ParseListenAddress(text, &error);
  if (!address) throw UsageError(option.empty() ? error : option + ": " + error);
  return *address;
}

// Anything but this machine only by an address written out, so that a name
// that resolves elsewhere cannot open the proxy to others by surprise.
ListenAddress ParseListenOption(const std::string& option, const std::string& text) {
  const ListenAddress address = ParseAddress(option, text);
  QHostAddress literal;
  // setAddress takes only numeric addresses and looks no name up, so a host name that IsLoopback
  // does not accept is refused here.
  if (!IsLoopback(address) && !literal.setAddress(QString::fromStdString(address.host))) {
    throw UsageError(option +
                     ": to listen on anything but this machine, write the address out (such as "
                     "0.0.0.0 or 192.0.2.7), not the name \"" +
                     address.host + "\"");
  }
  return address;
}

}  // namespace

// The defaults are written out as text, so a default changed in ProxyOptions has to be changed
// here too.
std::string ProxyUsage() {
  return "usage: vesk proxy HOST:PORT [--listen ADDR:PORT] [--capture-listen ADDR:PORT]\n"
         "                  [--profile NAME] [--settings FILE] [--command-char C]\n"
         "                  [--tls] [--tls-insecure] [--log-dir DIR] [--quiet]\n"
         "\n"
         "Plays the game at HOST:PORT through the plugin: point a MUD client at the\n"
         "--listen address (default 127.0.0.1:4000); the capture window \"Vesk\" is\n"
         "served on --capture-listen (default: the listen port + 1, on this machine\n"
         "only unless given). Port 0 takes a free port.\n"
         "\n"
         "  --profile NAME      the settings profile (default \"Default\")\n"
         "  --settings FILE     the settings file, as 'vesk settings' uses it\n"
         "  --command-char C    the host's command character (default \"#\"); pick\n"
         "                      another when the client uses \"#\" itself\n"
         "  --tls               connect to the game with TLS, its certificate checked\n"
         "  --tls-insecure      TLS without checking the certificate\n"
         "  --log-dir DIR       where the capture window's log file and the dump file\n"
         "                      go (default .)\n"
         "  --quiet             no console line for each client and game connection\n";
}

ProxyOptions ParseProxyOptions(const std::vector<std::string>& arguments) {
  ProxyOptions options;
  // capture_listen has a default of its own, so its value cannot show whether the option was
  // given; this flag does.
  bool capture_given = false;
  const Option table[] = {
      {"--listen", OptionKind::Value,
       [&](const std::string& value) { options.listen = ParseListenOption("--listen", value); }},
      {"--capture-listen", OptionKind::Value,
       [&](const std::string& value) {
         options.capture_listen = ParseListenOption("--capture-listen", value);
         capture_given = true;
       }},
      {"--profile", OptionKind::Value,
       [&](const std::string& value) { options.profile = CheckProfileName(value); }},
      {"--settings", OptionKind::Value,
       [&](const std::string& value) { options.settings_file = CheckSettingsFile(value); }},
      {"--command-char", OptionKind::Value,
       [&](const std::string& value) {
         // Exactly one byte from 0x21 to 0x7e: a letter such as "é" is two bytes in UTF-8 and
         // fails the size check.
         if (value.size() != 1 || value[0] == ' ' || value[0] == ';' ||
             static_cast<unsigned char>(value[0]) < 0x21 ||
             static_cast<unsigned char>(value[0]) > 0x7e) {
           throw UsageError("--command-char needs one visible character other than \";\", not \"" +
                            value + "\"");
         }
         options.command_char = value[0];
       }},
      {"--tls", OptionKind::Flag, [&](const std::string& /*value*/) { options.tls = true; }},
      {"--tls-insecure", OptionKind::Flag,
       [&](const std::string& /*value*/) {
         // Implies --tls, and --tls leaves verify_certificate alone, so the two flags give the
         // same result in either order.
         options.tls = true;
         options.verify_certificate = false;
       }},
      {"--log-dir", OptionKind::Value, [&](const std::string& value) { options.log_dir = value; }},
      {"--quiet", OptionKind::Flag, [&](const std::string& /*value*/) { options.quiet = true; }},
  };
  const CommandLine line = ReadCommandLine(arguments, table);
  // Comes before the address checks, so that help can be asked for without a game address.
  if (line.help) {
    options.help = true;
    return options;
  }
  if (line.operands.size() > 1) {
    throw UsageError("one game address only, not also \"" + line.operands[1] + "\"");
  }
  if (line.operands.empty()) throw UsageError("the game's address HOST:PORT is missing");
  options.game = ParseAddress("", line.operands.front());
  if (options.game.port == 0) throw UsageError("the game's port cannot be 0");
  if (!capture_given) {
    if (options.listen.port == 65535) {
      throw UsageError(
          "--listen port 65535 leaves no port + 1 for the capture window; "
          "give --capture-listen");
    }
    // The capture window sends every session's tells: it follows the play
    // port onto another machine's reach only when that is written out.
    options.capture_listen = ListenAddress{
        IsLoopback(options.listen) ? options.listen.host : std::string("127.0.0.1"),
        static_cast<std::uint16_t>(options.listen.port == 0 ? 0 : options.listen.port + 1)};
  }
  return options;
}

}  // namespace vesk
