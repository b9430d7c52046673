#include "app/replay_options.h"

#include <charconv>
#include <limits>

#include "app/input_error.h"
#include "app/replay_settings.h"
#include "settings/profile_name.h"

namespace vesk {
namespace {

bool TakesValue(std::string_view option) {
  return option == "--script" || option == "--trace" || option == "--chunk-size" ||
         option == "--capture" || option == "--set" || option == "--clock" ||
         option == "--plugin-dir" || option == "--log-dir" || option == "--profile" ||
         option == "--settings";
}

std::size_t ChunkSizeOf(std::string_view text) {
  std::size_t size = 0;
  const auto* end = text.data() + text.size();
  const auto [stop, problem] = std::from_chars(text.data(), end, size);
  if (text.empty() || problem != std::errc() || stop != end || size < 1 || size > kMaxChunkSize) {
    throw InputError("--chunk-size " + std::string(text) + ": expected a whole number from 1 to " +
                     std::to_string(kMaxChunkSize));
  }
  return size;
}

void Apply(ReplayOptions& options, std::string_view option, const std::string& value,
           bool& log_only_option) {
  if (option == "--script") {
    options.script = value;
  } else if (option == "--trace") {
    options.trace = value;
  } else if (option == "--plugin-dir") {
    options.plugin_dir = value;
  } else if (option == "--log-dir") {
    options.log_dir = value;
  } else if (option == "--chunk-size") {
    options.chunk_size = ChunkSizeOf(value);
    log_only_option = true;
  } else if (option == "--capture") {
    options.capture = value;
    log_only_option = true;
  } else if (option == "--set") {
    AddSetting(value, options.settings);
    log_only_option = true;
  } else if (option == "--profile") {
    if (auto problem = ProfileNameProblem(value)) throw InputError("--profile: " + *problem);
    options.profile = value;
    log_only_option = true;
  } else if (option == "--settings") {
    options.settings_file = value;
    log_only_option = true;
  } else if (option == "--clock") {
    options.clock = ParseClockText(value);
    if (!options.clock) {
      throw InputError("--clock " + value + ": expected a time of the form YYYY-MM-DDTHH:MM:SS");
    }
    log_only_option = true;
  }
}

void CheckCombination(const ReplayOptions& options, bool log_only_option) {
  if (options.script) {
    if (!options.trace) throw InputError("--script: needs --trace OUT for the trace");
    if (options.log) throw InputError(*options.log + ": give a log or --script, not both");
    if (log_only_option) {
      throw InputError(
          "--script: --chunk-size, --capture, --set, --clock, --profile, --settings and "
          "--summary are for a log replay");
    }
    return;
  }
  if (options.trace) throw InputError("--trace: only with --script FILE");
  if (options.profile && !options.settings.empty()) {
    throw InputError("--set: not with --profile, whose settings come from the settings store");
  }
  if (options.settings_file && !options.profile) {
    throw InputError("--settings: only with --profile NAME");
  }
  if (!options.log)
    throw InputError("replay: expected a LOG file, '-' or --script FILE --trace OUT");
}

}  // namespace

ReplayOptions ParseReplayOptions(std::span<const std::string> arguments) {
  ReplayOptions options;
  bool log_only_option = false;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!options_ended && argument == "--") {
      options_ended = true;
      continue;
    }
    const bool is_option = !options_ended && argument.size() > 1 && argument[0] == '-';
    if (!is_option) {
      if (options.log) throw InputError(argument + ": only one log can be replayed at a time");
      options.log = argument;
      continue;
    }
    if (argument == "--help" || argument == "-h") {
      options.help = true;
      return options;
    }
    if (argument == "--summary") {
      options.summary = true;
      log_only_option = true;
      continue;
    }
    std::string option = argument;
    std::optional<std::string> value;
    if (const auto equals = argument.find('=');
        argument.starts_with("--") && equals != std::string::npos) {
      option = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    if (!TakesValue(option)) throw InputError(option + ": unknown option");
    if (!value) {
      if (i + 1 == arguments.size()) throw InputError(option + ": needs a value");
      value = arguments[++i];
    }
    Apply(options, option, *value, log_only_option);
  }
  CheckCombination(options, log_only_option);
  return options;
}

std::string ReplayUsage() {
  return "usage: vesk replay --script FILE --trace OUT [--log-dir DIR] [--plugin-dir DIR]\n"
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
         "  --set KEY=VALUE    change a setting (repeatable); switches take 0 or 1.\n"
         "                     Keys: BufferDumpingEnabled ParsingOnAtConnect\n"
         "                     SaveVeskToDisk TimeStamp TimeStampFormat LogToFilename\n"
         "                     LogToDirectory, and CHANNELCapture, CHANNELGag for the\n"
         "                     channels Tell Whisper Question Say Yell Narrate Chat\n"
         "                     Shout Imm Specials\n"
         "  --clock YYYY-MM-DDTHH:MM:SS\n"
         "                     the host's time (default: the local time at start)\n"
         "  --profile NAME     take the settings of profile NAME from the settings\n"
         "                     store (with the fallback to its section Default)\n"
         "  --settings FILE    the settings store's file (default: $VESK_SETTINGS, else\n"
         "                     $XDG_CONFIG_HOME/Korvath Communication Parser/settings.ini)\n"
         "  --summary          print the summary line also when not on a terminal\n"
         "Options for both:\n"
         "  --log-dir DIR      where the window logs that the plugin starts are written\n"
         "                     (default: the current folder)\n"
         "  --plugin-dir DIR   where the plugin's command file Vesk.dat lies\n"
         "  -h, --help         show this text\n";
}

}  // namespace vesk
