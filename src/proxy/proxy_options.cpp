/*
 * Turns the proxy's command-line arguments into ProxyOptions and holds the usage text. One pass
 * takes the options in any order along with the single game address; what depends on the whole
 * line, such as a missing address or the default capture port, is settled afterwards. Bad input
 * leaves as a ProxyUsageError.
 */
#include "proxy/proxy_options.h"

namespace vesk {
namespace {

// The option's name goes in front of the parser's message; the game's address has no option, so it
// passes an empty name and gets the message alone.
ListenAddress ParseAddress(const std::string& option, const std::string& text) {
  std::string error;
  const std::optional<ListenAddress> address = ParseListenAddress(text, &error);
  if (!address) throw ProxyUsageError(option.empty() ? error : option + ": " + error);
  return *address;
}

}  // namespace

// The defaults are written out by hand here, so a changed default or port rule must be changed in
// this text too.
std::string ProxyUsage() {
  return "usage: vesk proxy HOST:PORT [--listen ADDR:PORT] [--capture-listen ADDR:PORT]\n"
         "                  [--profile NAME] [--settings FILE] [--command-char C]\n"
         "                  [--tls] [--tls-insecure] [--log-dir DIR]\n"
         "\n"
         "Plays the game at HOST:PORT through the plugin: point a MUD client at the\n"
         "--listen address (default 127.0.0.1:4000); the capture window \"Vesk\" is\n"
         "served on --capture-listen (default: the listen port + 1). Port 0 takes a\n"
         "free port.\n"
         "\n"
         "  --profile NAME      the settings profile (default \"Default\")\n"
         "  --settings FILE     the settings file, as 'vesk settings' uses it\n"
         "  --command-char C    the host's command character (default \"#\"); pick\n"
         "                      another when the client uses \"#\" itself\n"
         "  --tls               connect to the game with TLS, its certificate checked\n"
         "  --tls-insecure      TLS without checking the certificate\n"
         "  --log-dir DIR       where the capture window's log file goes (default .)\n";
}

ProxyOptions ParseProxyOptions(const std::vector<std::string>& arguments) {
  ProxyOptions options;
  std::optional<std::string> game;
  bool capture_given = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Moves `i` on to the value, so the loop continues behind it: with "--listen" at 0, the value
    // is at 1 and the next argument read is 2. A value may itself begin with "-".
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) throw ProxyUsageError(argument + " needs a value");
      return arguments[++i];
    };
    if (argument == "--help" || argument == "-h") {
      // Returns at once, so later arguments go unchecked and the game's address may be missing;
      // callers must look at `help` first.
      options.help = true;
      return options;
    } else if (argument == "--listen") {
      options.listen = ParseAddress(argument, value());
    } else if (argument == "--capture-listen") {
      options.capture_listen = ParseAddress(argument, value());
      capture_given = true;
    } else if (argument == "--profile") {
      options.profile = value();
      if (options.profile->empty()) throw ProxyUsageError("--profile needs a name");
    } else if (argument == "--settings") {
      options.settings_file = value();
    } else if (argument == "--command-char") {
      const std::string& text = value();
      // Compared as unsigned char, since bytes above 0x7f can be negative as char. The semicolon
      // is refused because it separates commands on a typed line.
      if (text.size() != 1 || text[0] == ' ' || text[0] == ';' ||
          static_cast<unsigned char>(text[0]) < 0x21 ||
          static_cast<unsigned char>(text[0]) > 0x7e) {
        throw ProxyUsageError(
            "--command-char needs one visible character other than \";\", not \"" + text + "\"");
      }
      options.command_char = text[0];
    } else if (argument == "--tls") {
      options.tls = true;
    } else if (argument == "--tls-insecure") {
      options.tls = true;
      // Implies --tls. A --tls before or after it does not turn the check on again.
      options.verify_certificate = false;
    } else if (argument == "--log-dir") {
      options.log_dir = value();
    } else if (argument.starts_with("-")) {
      throw ProxyUsageError("unknown option " + argument);
    } else if (game) {
      throw ProxyUsageError("one game address only, not also \"" + argument + "\"");
    } else {
      game = argument;
    }
  }
  if (!game) throw ProxyUsageError("the game's address HOST:PORT is missing");
  // Parsed only after the loop, so a malformed address followed by --help still gives the help.
  options.game = ParseAddress("", *game);
  if (options.game.port == 0) throw ProxyUsageError("the game's port cannot be 0");
  // Done after the loop because --listen may stand anywhere. Port 4000 gives 4001; 0 stays 0, so
  // that the capture window also gets a free port and not port 1; 65535 is refused because 65536
  // would wrap to 0 in 16 bits.
  if (!capture_given) {
    if (options.listen.port == 65535) {
      throw ProxyUsageError(
          "--listen port 65535 leaves no port + 1 for the capture window; "
          "give --capture-listen");
    }
    options.capture_listen = ListenAddress{
        options.listen.host,
        static_cast<std::uint16_t>(options.listen.port == 0 ? 0 : options.listen.port + 1)};
  }
  return options;
}

}  // namespace vesk
