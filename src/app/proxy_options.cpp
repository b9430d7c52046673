/*
 * Builds one checked ProxyOptions from the words after "vesk proxy" and, when there is one, a
 * game's section of the configuration file; it also holds the usage text. One option table serves
 * both sources, its handlers writing straight into the options. The words are read twice: first to
 * learn the file, the game and whether help is wanted, then, after the file's settings have gone
 * through the same handlers, for their values, so that the later write wins. Checks between
 * options and addresses derived from other options come last, when both sources are in.
 */
#include <QHostAddress>
#include <QString>
#include <charconv>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <system_error>

#include "app/input_error.h"
#include "app/option_reader.h"
#include "app/proxy_command.h"
#include "app/proxy_config_file.h"
#include "app/setting_options.h"

namespace vesk {
namespace {

// One byte from "!" (0x21) to "~" (0x7e), so a space, a control character, an empty value and a
// letter of several UTF-8 bytes all fail.
bool VisibleCharacter(const std::string& value) {
  return value.size() == 1 && static_cast<unsigned char>(value[0]) >= 0x21 &&
         static_cast<unsigned char>(value[0]) <= 0x7e;
}

ListenAddress ParseAddress(const std::string& option, const std::string& text) {
  std::string error;
  const std::optional<ListenAddress> address = ParseListenAddress(text, &error);
  if (!address) throw UsageError(option.empty() ? error : option + ": " + error);
  return *address;
}

// Port 0 means a free port where the proxy listens, but the game needs a real one to connect to.
// Both the command line's address and the file's game key come through here, so the rule holds for
// either.
ListenAddress ParseGameAddress(const std::string& option, const std::string& text) {
  const ListenAddress address = ParseAddress(option, text);
  if (address.port == 0) throw UsageError("the game's port cannot be 0");
  return address;
}

// Anything but this machine only by an address written out, so that a name
// that resolves elsewhere cannot open the proxy to others by surprise.
ListenAddress ParseListenOption(const std::string& option, const std::string& text) {
  const ListenAddress address = ParseAddress(option, text);
  QHostAddress literal;
  if (!IsLoopback(address) && !literal.setAddress(QString::fromStdString(address.host))) {
    throw UsageError(option +
                     ": to listen on anything but this machine, write the address out (such as "
                     "0.0.0.0 or 192.0.2.7), not the name \"" +
                     address.host + "\"");
  }
  return address;
}

// Whether the default file is there to be read; a file that cannot even be
// looked at is read, so that its fault is told.
bool ConfigFileExists(const std::filesystem::path& file) {
  std::error_code error;
  return std::filesystem::status(file, error).type() != std::filesystem::file_type::not_found;
}

// A flag's value in the file, as the settings file writes switches (and
// the words people write for them).
std::optional<bool> ReadSwitch(const std::string& value) {
  // The match is exact, case included: "Yes" is in neither list and gives nullopt, which the
  // caller reports as an error.
  for (const char* on : {"1", "true", "yes", "on"}) {
    if (value == on) return true;
  }
  for (const char* off : {"0", "false", "no", "off"}) {
    if (value == off) return false;
  }
  return std::nullopt;
}

// The most a pause may be: a minute.
constexpr int kMaxPauseMs = 60000;

int ParsePause(const std::string& option, const std::string& text) {
  int value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, problem] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so "150ms" is caught by stop != end,
  // and a number too large for int by `problem`. "0" and "60001" fail the range.
  if (text.empty() || problem != std::errc() || stop != end || value < 1 || value > kMaxPauseMs) {
    throw UsageError(option + " " + text + ": expected milliseconds, a whole number from 1 to " +
                     std::to_string(kMaxPauseMs));
  }
  return value;
}

}  // namespace

// The defaults are written out as text (port 4000, pauses of 150 and 1000 ms), so a change in
// ProxyOptions has to be repeated here.
std::string ProxyUsage() {
  return "usage: vesk proxy HOST:PORT [--listen ADDR:PORT] [--capture-listen ADDR:PORT]\n"
         "                  [--web-listen ADDR:PORT|off] [--profile NAME] [--settings FILE]\n"
         "                  [--command-char C] [--separator C] [--tls] [--tls-insecure]\n"
         "                  [--log-dir DIR] [--quiet] [--reconnect] [--pause MS]\n"
         "                  [--long-pause MS] [--message-windows]\n"
         "       vesk proxy [--config FILE] [--game NAME] [HOST:PORT] [OPTIONS]\n"
         "\n"
         "Plays the game at HOST:PORT through the plugin: point a MUD client at the\n"
         "--listen address (default 127.0.0.1:4000); the capture window \"Vesk\" is\n"
         "served on --capture-listen (default: the listen port + 1, on this machine\n"
         "only unless given), and as a web page on --web-listen (default: 127.0.0.1\n"
         "and the capture port + 1; \"off\" for none). Off this machine the page\n"
         "needs the token that the start line names. Port 0 takes a free port.\n"
         "\n"
         "  --profile NAME      the settings profile (default \"Default\")\n"
         "  --settings FILE     the settings file, as 'vesk settings' uses it\n"
         "  --command-char C    the host's command character (default \"#\"); pick\n"
         "                      another when the client uses \"#\" itself\n"
         "  --separator C       split every typed line at C, as a host does; without\n"
         "                      it only the plugin's commands and aliases are split\n"
         "                      (at \";\") and every other line reaches the game as\n"
         "                      typed\n"
         "  --tls               connect to the game with TLS, its certificate checked\n"
         "  --tls-insecure      TLS without checking the certificate\n"
         "  --log-dir DIR       where the capture window's log file and the dump file\n"
         "                      go (default .)\n"
         "  --quiet             no console line for each client and game connection;\n"
         "                      failures (a game that cannot be reached, a refused\n"
         "                      TLS certificate) are still told\n"
         "  --message-windows   on a display, each of the plugin's messages also opens a\n"
         "                      window that holds no one (it is always told to the\n"
         "                      client and the console)\n"
         "  --reconnect         when the game closes or drops the connection, keep the\n"
         "                      client and connect again after 1, 2, 4 ... 60 s;\n"
         "                      #reconnect tries at once, #disconnect stops\n"
         "  --pause MS          after the game has sent nothing for MS milliseconds,\n"
         "                      the complete lines that the filter holds back are\n"
         "                      shown (or gagged) (default 150)\n"
         "  --long-pause MS     after MS milliseconds, an unfinished line too\n"
         "                      (default 1000; not below --pause)\n"
         "  --config FILE       the configuration file (default: $XDG_CONFIG_HOME/vesk/\n"
         "                      proxy.ini, when it exists): a [NAME] section per game,\n"
         "                      whose keys are the options above without their \"--\"\n"
         "                      (flags take 1 or 0), and game=HOST:PORT; the command\n"
         "                      line wins over it\n"
         "  --game NAME         the game of section [NAME] (needed when there are\n"
         "                      several)\n";
}

ProxyOptions ParseProxyOptions(const std::vector<std::string>& arguments,
                               const std::optional<std::filesystem::path>& default_config) {
  ProxyOptions options;
  bool capture_given = false;
  bool web_given = false;
  // The handlers hold references to this function's locals, so the table and its copies must not
  // outlive the call. A handler may run for the file and again for the command line, so it has to
  // overwrite what is there.
  std::vector<Option> table = {
      {"--listen", OptionKind::Value,
       [&](const std::string& value) { options.listen = ParseListenOption("--listen", value); }},
      {"--capture-listen", OptionKind::Value,
       [&](const std::string& value) {
         options.capture_listen = ParseListenOption("--capture-listen", value);
         capture_given = true;
       }},
      {"--web-listen", OptionKind::Value,
       [&](const std::string& value) {
         // "off" counts as given too: without the flag, the default derived at the end would turn
         // the page back on.
         web_given = true;
         options.web_listen = value == "off"
                                  ? std::nullopt
                                  : std::optional(ParseListenOption("--web-listen", value));
       }},
      {"--profile", OptionKind::Value,
       [&](const std::string& value) { options.profile = CheckProfileName(value); }},
      {"--settings", OptionKind::Value,
       [&](const std::string& value) { options.settings_file = CheckSettingsFile(value); }},
      {"--command-char", OptionKind::Value,
       [&](const std::string& value) {
         if (!VisibleCharacter(value) || value[0] == ';') {
           throw UsageError("--command-char needs one visible character other than \";\", not \"" +
                            value + "\"");
         }
         options.command_char = value[0];
       }},
      {"--separator", OptionKind::Value,
       [&](const std::string& value) {
         if (!VisibleCharacter(value)) {
           throw UsageError("--separator needs one visible character, not \"" + value + "\"");
         }
         options.separator = value[0];
       }},
      {"--tls", OptionKind::Flag, [&](const std::string& /*value*/) { options.tls = true; }},
      {"--tls-insecure", OptionKind::Flag,
       [&](const std::string& /*value*/) {
         // --tls does not set verify_certificate back, so the order of the two flags does not
         // matter.
         options.tls = true;
         options.verify_certificate = false;
       }},
      {"--log-dir", OptionKind::Value, [&](const std::string& value) { options.log_dir = value; }},
      {"--quiet", OptionKind::Flag, [&](const std::string& /*value*/) { options.quiet = true; }},
      {"--message-windows", OptionKind::Flag,
       [&](const std::string& /*value*/) { options.message_windows = true; }},
      {"--reconnect", OptionKind::Flag,
       [&](const std::string& /*value*/) { options.reconnect = true; }},
      {"--pause", OptionKind::Value,
       [&](const std::string& value) { options.pause_ms = ParsePause("--pause", value); }},
      {"--long-pause", OptionKind::Value,
       [&](const std::string& value) {
         options.long_pause_ms = ParsePause("--long-pause", value);
       }},
  };
  // Every option above is also a key of the configuration file.
  const std::size_t file_keys = table.size();
  // These two say which file and section to read, so they cannot be keys of that file. Adding them
  // after file_keys is taken keeps them out of the loop that empties handlers and out of the span
  // the file's keys are looked up in.
  std::optional<std::filesystem::path> config_named;
  std::optional<std::string> game_named;
  table.push_back({"--config", OptionKind::Value, [&](const std::string& value) {
                     if (value.empty()) throw UsageError("--config: needs a file name");
                     config_named = value;
                   }});
  table.push_back({"--game", OptionKind::Value, [&](const std::string& value) {
                     if (value.empty()) throw UsageError("--game: needs a game's name");
                     game_named = value;
                   }});

  // The file and the game first: the file's settings are taken before the
  // command line's, which so win.
  std::vector<Option> file_choice = table;
  // The emptied entries keep their names and kinds, so the words still split into options, values
  // and operands as in the last reading, while the values are neither checked nor stored yet.
  for (std::size_t i = 0; i < file_keys; ++i) file_choice[i].take = [](const std::string&) {};
  const CommandLine line = ReadCommandLine(arguments, file_choice);
  // Returns before the file is looked at, so that a broken file cannot keep the usage from being
  // shown.
  if (line.help) {
    options.help = true;
    return options;
  }
  if (line.operands.size() > 1) {
    throw UsageError("one game address only, not also \"" + line.operands[1] + "\"");
  }
  // A missing default file is no error and leaves config_named empty; a file named with --config
  // is read without this check, so its absence is not passed over.
  if (!config_named && default_config && ConfigFileExists(*default_config)) {
    config_named = *default_config;
  }
  if (game_named && !config_named) {
    throw UsageError("--game: no configuration file" +
                     (default_config ? " " + default_config->string() : std::string()) +
                     " to take the game from; name one with --config");
  }

  // Kept as text with its line, because it is parsed only when the command line names no address;
  // a bad game key does not matter beside a given one.
  std::optional<std::string> game_text;
  int game_line = 0;
  if (config_named) {
    const ProxyConfig config = ReadProxyConfig(*config_named, game_named);
    options.config_file = config.file;
    options.config_game = config.game;
    const std::span<const Option> file_options(table.data(), file_keys);
    for (const ProxyConfigSetting& setting : config.settings) {
      const auto at = [&](const std::string& what) {
        return InputErrorAt(config.file.string(), setting.line, what);
      };
      if (setting.key == "game") {
        game_text = setting.value;
        game_line = setting.line;
        continue;
      }
      const std::string name = "--" + setting.key;
      const Option* option = nullptr;
      for (const Option& each : file_options) {
        if (each.name == name) option = &each;
      }
      if (option == nullptr) {
        throw at("unknown key \"" + setting.key +
                 "\" (the keys are game and the options of vesk proxy without their \"--\")");
      }
      // Joined into one word, so that a value with spaces stays whole: pause with 200 becomes
      // "--pause=200", while tls with 1 becomes just "--tls".
      std::string word = name + "=" + setting.value;
      if (option->kind == OptionKind::Flag) {
        const std::optional<bool> on = ReadSwitch(setting.value);
        if (!on) throw at(setting.key + " takes 1 or 0, not \"" + setting.value + "\"");
        // Off is the same as not giving the flag: the flag handlers have no way to undo a setting.
        if (!*on) continue;
        word = name;
      }
      try {
        // Called for what the handler writes into `options`; the result is not needed. A handler's
        // error knows only the option, so it is thrown again with the file and line.
        ReadCommandLine(std::vector<std::string>{word}, file_options);
      } catch (const UsageError& error) {
        throw at(error.what());
      }
    }
  }
  // Now with the real handlers, over whatever the file set. A flag the file turned on stays on,
  // since the table has no option that turns one off. The operands are already in `line`.
  ReadCommandLine(arguments, table);
  // Compared only now, because one may come from the file and the other from the command line. An
  // unset separator equals no character, but "--separator #" alone clashes with the default
  // command character.
  if (options.separator == options.command_char) {
    throw UsageError("--separator and --command-char cannot both be \"" +
                     std::string(1, options.command_char) + "\"");
  }

  if (!line.operands.empty()) {
    options.game = ParseGameAddress("", line.operands.front());
  } else if (game_text) {
    // The command line's address is reported as a usage error, the file's with its file and line.
    // config_file is set here, since game_text is filled only from a file that was read.
    try {
      options.game = ParseGameAddress("game", *game_text);
    } catch (const UsageError& error) {
      throw InputErrorAt(options.config_file->string(), game_line, error.what());
    }
  } else {
    throw UsageError(options.config_file ? "the game's address HOST:PORT is missing, and " +
                                               options.config_file->string() + " has no game key"
                                         : "the game's address HOST:PORT is missing");
  }
  // Equal pauses pass. Defaults count as well: "--pause 2000" alone fails against the default long
  // pause of 1000.
  if (options.long_pause_ms < options.pause_ms) {
    throw UsageError("--long-pause (" + std::to_string(options.long_pause_ms) +
                     ") must not be shorter than --pause (" + std::to_string(options.pause_ms) +
                     ")");
  }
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
  // Has to follow the capture address, whose port it builds on: listen port 4000 gives 4001, then
  // 4002 here. Listen port 65534 gives a capture port of 65535, which is refused here unless
  // --web-listen is given.
  if (!web_given) {
    if (options.capture_listen.port == 65535) {
      throw UsageError(
          "--capture-listen port 65535 leaves no port + 1 for the web page; "
          "give --web-listen");
    }
    // The page shows every session's tells, as the capture window does:
    // only this machine's browsers reach it unless an address is written out.
    options.web_listen = ListenAddress{
        "127.0.0.1", static_cast<std::uint16_t>(
                         options.capture_listen.port == 0 ? 0 : options.capture_listen.port + 1)};
  }
  return options;
}

}  // namespace vesk
