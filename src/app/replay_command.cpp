// "vesk replay": the plugin in the simulated host on a session script, or in
// the streaming host on a log of game output.
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app/command_line.h"
#include "app/command_table.h"
#include "app/exit_status.h"
#include "app/log_replayer.h"
#include "app/replay_options.h"
#include "app/script_runner.h"

namespace vesk {

int RunReplayCommandLine(const CommandCall& call) {
  const ReplayOptions options = ParseReplayOptions(call.arguments);
  if (options.help) return PrintUsage(ReplayUsage());
  if (options.script) {
    const ScriptOutcome outcome =
        ReplayScript({*options.script, *options.trace,
                      options.plugin_dir ? *options.plugin_dir : call.data_folder(),
                      options.log_dir.value_or(std::filesystem::path())});
    // What the host would have told its user; a script's run plays its
    // failures on purpose, so they leave the exit status alone.
    for (const auto& warning : outcome.warnings) {
      std::fprintf(stderr, "vesk: %s\n", warning.c_str());
    }
    // Says why files appeared next to the trace.
    for (const auto& log : outcome.window_logs) {
      std::fprintf(stderr, "vesk: window log %s\n", log.string().c_str());
    }
    return 0;
  }
  LogReplayStreams streams;
  streams.terminal = ::isatty(fileno(stderr)) != 0;
  const ReplaySummary summary = ReplayLog(options, streams);
  if (WantsSummary(options, streams)) {
    std::fprintf(stderr, "%s\n", FormatSummary(summary).c_str());
  }
  // Each failed event and window log has been named as it failed.
  return summary.failed_events > 0 || summary.window_log_failures > 0 ? kFailureStatus : 0;
}

}  // namespace vesk
