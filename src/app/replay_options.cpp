/*
 * Turns the command line into ReplayOptions in two stages. First a table of handlers stores the
 * options one at a time; then CheckCombination judges them together, since a rule such as a script
 * needing a trace can be decided only once the whole line is read. The handlers share
 * log_only_option, which remembers that an option meant for a log was given. A fault leaves as an
 * exception, so the caller gets either a consistent set of options or a request for help, which
 * skips the second stage. The usage text is built here too.
 */
#include "app/replay_options.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>
#include <vector>

#include "app/input_error.h"
#include "app/option_reader.h"
#include "app/setting_options.h"
#include "plugin/channel.h"
#include "settings/persistence.h"

namespace vesk {
namespace {

// Takes plain decimal digits only: from_chars skips no spaces and accepts no sign for an unsigned
// type, so " 5", "+5" and "-5" all fail. The largest size is 16 << 20, which is 16777216.
std::size_t ChunkSizeOf(std::string_view text) {
  std::size_t size = 0;
  const auto* end = text.data() + text.size();
  const auto [stop, problem] = std::from_chars(text.data(), end, size);
  // stop has to reach the end, or "64k" would pass as 64. A number too large for size_t sets
  // problem and leaves size at 0; a plain "0" parses but fails the lower bound.
  if (text.empty() || problem != std::errc() || stop != end || size < 1 || size > kMaxChunkSize) {
    throw UsageError("--chunk-size " + std::string(text) + ": expected a whole number from 1 to " +
                     std::to_string(kMaxChunkSize));
  }
  return size;
}

// Call this after the operand has been stored. The first broken rule is the one reported. On
// return a script has its trace and no log, or else there is a log and no trace;
// RunReplayCommandLine counts on this when it dereferences trace without a test.
void CheckCombination(const ReplayOptions& options, bool log_only_option) {
  if (options.script) {
    if (!options.trace) throw UsageError("--script: needs --trace OUT for the trace");
    if (options.log) throw UsageError(*options.log + ": give a log or --script, not both");
    // The names in this message are written by hand, so a new option for logs alone must set
    // log_only_option in its handler and be added here. --log-dir and --plugin-dir leave the flag
    // alone because both modes take them.
    if (log_only_option) {
      throw UsageError(
          "--script: --chunk-size, --capture, --set, --clock, --profile, --settings, "
          "--summary and --release-at-end are for a log replay");
    }
    // Leaves before the log rules, the last of which would refuse a script run for having no log.
    return;
  }
  if (options.trace) throw UsageError("--trace: only with --script FILE");
  // settings holds nothing but what --set stored, so a map that is not empty means the option was
  // used.
  if (options.profile && !options.settings.empty()) {
    throw UsageError("--set: not with --profile, whose settings come from the settings store");
  }
  if (options.settings_file && !options.profile) {
    throw UsageError("--settings: only with --profile NAME");
  }
  // Tested last, so "--settings FILE" alone is told about the profile it needs before the log it
  // lacks.
  if (!options.log) {
    throw UsageError("replay: expected a LOG file, '-' or --script FILE --trace OUT");
  }
}

// The keys that --set takes, as the usage lists them: taken from the key
// table and the channels, so that the list cannot fall behind either.
std::string KeysText() {
  constexpr std::string_view kIndent = "                     ";
  constexpr std::size_t kWidth = 76;
  std::vector<std::string> words = {"Keys:"};
  for (const SettingKey& key : SettingKeys()) {
    const std::string_view name = key.name;
    // For a channel called N, the keys NCapture and NGag are left out here; the pattern
    // CHANNELCapture, CHANNELGag below stands for them all.
    const bool of_a_channel = std::any_of(kAllChannels.begin(), kAllChannels.end(), [&](Channel c) {
      return name == std::string(ChannelName(c)) + "Capture" ||
             name == std::string(ChannelName(c)) + "Gag";
    });
    if (!of_a_channel) words.emplace_back(name);
  }
  // Closes the list of single keys before the "and" that follows.
  words.back() += ",";
  for (const char* word : {"and", "CHANNELCapture,", "CHANNELGag", "for", "the", "channels"}) {
    words.emplace_back(word);
  }
  for (const Channel channel : kAllChannels) words.emplace_back(ChannelName(channel));
  std::string text;
  std::string line(kIndent);
  for (const std::string& word : words) {
    // The 1 is the space before the word: a line of 70 characters still takes a word of 5 (76 in
    // all), but one of 6 starts a new line. The first test keeps a very long word from leaving a
    // line with nothing but the indent.
    if (line.size() > kIndent.size() && line.size() + 1 + word.size() > kWidth) {
      text += line + "\n";
      line = kIndent;
    }
    if (line.size() > kIndent.size()) line += ' ';
    line += word;
  }
  return text + line + "\n";
}

}  // namespace

ReplayOptions ParseReplayOptions(std::span<const std::string> arguments) {
  ReplayOptions options;
  // Set by the options that only a log replay takes.
  bool log_only_option = false;
  // The handlers hold references to options and log_only_option, so the table is of use only
  // within this call.
  const Option table[] = {
      {"--script", OptionKind::Value, [&](const std::string& value) { options.script = value; }},
      {"--trace", OptionKind::Value, [&](const std::string& value) { options.trace = value; }},
      {"--plugin-dir", OptionKind::Value,
       [&](const std::string& value) { options.plugin_dir = value; }},
      {"--log-dir", OptionKind::Value, [&](const std::string& value) { options.log_dir = value; }},
      {"--chunk-size", OptionKind::Value,
       [&](const std::string& value) {
         options.chunk_size = ChunkSizeOf(value);
         // The flag is needed because the value cannot tell: "--chunk-size 1460" leaves the
         // options just as if it had not been given.
         log_only_option = true;
       }},
      {"--capture", OptionKind::Value,
       [&](const std::string& value) {
         options.capture = value;
         log_only_option = true;
       }},
      {"--set", OptionKind::Value,
       [&](const std::string& value) {
         SettingAssignment assignment = CheckSettingAssignment(value);
         // Stored by key name, so a later --set of the same key replaces the earlier value.
         options.settings[std::string(assignment.key->name)] = std::move(assignment.value);
         log_only_option = true;
       }},
      {"--profile", OptionKind::Value,
       [&](const std::string& value) {
         options.profile = CheckProfileName(value);
         log_only_option = true;
       }},
      {"--settings", OptionKind::Value,
       [&](const std::string& value) {
         options.settings_file = CheckSettingsFile(value);
         log_only_option = true;
       }},
      {"--clock", OptionKind::Value,
       [&](const std::string& value) {
         options.clock = ParseClockText(value);
         // An empty optional here means the text did not parse, and must not stay: it would look
         // like no --clock at all.
         if (!options.clock) {
           throw UsageError("--clock " + value +
                            ": expected a time of the form YYYY-MM-DDTHH:MM:SS");
         }
         log_only_option = true;
       }},
      {"--summary", OptionKind::Flag,
       [&](const std::string& /*value*/) {
         options.summary = true;
         log_only_option = true;
       }},
      {"--release-at-end", OptionKind::Flag,
       [&](const std::string& /*value*/) {
         options.release_at_end = true;
         log_only_option = true;
       }},
  };
  const CommandLine line = ReadCommandLine(arguments, table);
  // Returns before the operands and the combination are looked at, so "--script FILE --help" shows
  // the usage and not a complaint about the missing trace.
  if (line.help) {
    options.help = true;
    return options;
  }
  // Names the second operand, the first one too many.
  if (line.operands.size() > 1) {
    throw UsageError(line.operands[1] + ": only one log can be replayed at a time");
  }
  if (!line.operands.empty()) options.log = line.operands.front();
  CheckCombination(options, log_only_option);
  return options;
}

// KeysText ends its last line with a newline, so the text after it starts on a fresh line. The
// default chunk size is spelled out here and has to follow kDefaultChunkSize when that changes.
std::string ReplayUsage() {
  return std::string() +
         "usage: vesk replay --script FILE --trace OUT [--log-dir DIR] [--plugin-dir DIR]\n"
         "       vesk replay [OPTIONS] LOG\n"
         "\n"
         "Runs the plugin inside the simulated host.\n"
         "\n"
         "With --script, runs the session script FILE (JSON lines) and writes the\n"
         "trace of everything the plugin did to OUT.\n"
         "\n"
         "With LOG (a file of game output as the game sent it, or '-' for standard\n"
         "input), feeds it to one session in chunks and writes the main window's\n"
         "text to standard output as it comes, then the capture window's.\n"
         "\n"
         "Options for a log:\n"
         "  --chunk-size N     bytes per chunk of game output (default 1460)\n"
         "  --capture FILE     write the capture window to FILE instead\n"
         "  --set KEY=VALUE    change a setting (repeatable); switches take 0 or 1.\n" +
         KeysText() +
         "  --clock YYYY-MM-DDTHH:MM:SS\n"
         "                     the host's time (default: the local time at start)\n"
         "  --profile NAME     take the settings of profile NAME from the settings\n"
         "                     store (with the fallback to its section Default)\n"
         "  --settings FILE    the settings store's file (default: $VESK_SETTINGS, else\n"
         "                     $XDG_CONFIG_HOME/Korvath Communication Parser/settings.ini)\n"
         "  --summary          print the summary line also when not on a terminal\n"
         "  --release-at-end   at the end of the log, show what the plugin still holds\n"
         "                     back, as when the game closes the connection (by\n"
         "                     default it is dropped at the disconnect)\n"
         "Options for both:\n"
         "  --log-dir DIR      where the window logs that the plugin starts are written\n"
         "                     (default: the current folder)\n"
         "  --plugin-dir DIR   where the plugin's command file Vesk.dat lies\n"
         "  -h, --help         show this text\n";
}

}  // namespace vesk
