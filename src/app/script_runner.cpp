/*
 * Plays a parsed session script against one plugin inside a simulated host and collects what
 * happens as trace text. ReplayScript loads and checks the inputs, opens the trace file, hands
 * over to RunScript and commits the trace only once the run has ended. RunScript builds one
 * ScriptRun, applies the script's lines in order and finishes it. The host, the user interface and
 * the file writer are built on the same TraceWriter, so a step's effects and the event line itself
 * share one sequence.
 */
#include "app/script_runner.h"

#include <unistd.h>

#include <iostream>
#include <type_traits>

#include "app/event_dispatch.h"
#include "app/file_identity.h"
#include "app/file_io.h"
#include "app/input_error.h"
#include "app/output_file.h"
#include "app/trace_writer.h"
#include "host/doubles/memory_settings_store.h"
#include "host/doubles/recording_dump_file_writer.h"
#include "host/doubles/recording_user_interface.h"
#include "host/sim_host.h"
#include "plugin/platform_error.h"
#include "plugin/plugin_constants.h"
#include "plugin/vesk_plugin.h"
#include "settings/settings_form.h"

namespace vesk {
namespace {

using Json = TraceWriter::Json;

// One run: the host, its user interface, files and store around one plugin.
class ScriptRun {
 public:
  // The store is filled and the command definitions are set before the plugin is constructed, so
  // both are in place should its constructor look at them.
  ScriptRun(const Script& script, const CommandDefinitions& commands,
            const std::filesystem::path& log_folder, std::span<const std::filesystem::path> inputs,
            std::span<const std::filesystem::path> outputs)
      : host_(trace_), user_interface_(trace_), files_(trace_) {
    host_.SetLogFolder(log_folder);
    for (const auto& input : inputs) host_.ProtectFile(input);
    for (const auto& output : outputs) host_.ProtectFile(output, "an output");
    const std::string application(kDisplayName);
    for (const auto& [section, keys] : script.store) {
      store_.AddSection(application, section);
      for (const auto& [key, value] : keys) store_.Put(application, section, key, value);
    }
    host_.SetCommandDefinitions(commands);
    plugin_ = std::make_unique<VeskPlugin>(PluginEnvironment{
        [this] { return host_.CreateApplication(); }, store_, user_interface_, files_});
    host_.SetPlugin(plugin_.get());
  }

  // Runs before any member is destroyed. plugin_ is declared last and so dies first, and the host
  // would otherwise outlive the plugin it still points to.
  ~ScriptRun() { host_.SetPlugin(nullptr); }
  // The application factory given to the plugin captures this, so a run must stay at its address.
  // Deleting the copies also keeps the compiler from adding moves.
  ScriptRun(const ScriptRun&) = delete;
  ScriptRun& operator=(const ScriptRun&) = delete;

  // The type held by the step picks the Apply overload, so a new kind of step needs an overload of
  // its own.
  void Run(const ScriptLine& line) {
    std::visit([this](const auto& step) { Apply(step); }, line.step);
  }

  // Call it once, after the last step: the store is written as the closing trace line, and the
  // text is taken only after that.
  ScriptOutcome Finish() {
    Json sections = Json::object();
    for (const auto& [section, keys] : store_.SectionsOf(std::string(kDisplayName))) {
      Json values = Json::object();
      for (const auto& [key, value] : keys) values[EncodeKey(key)] = TraceWriter::Text(value);
      sections[EncodeKey(section)] = std::move(values);
    }
    trace_.Write(Json{{"store", std::move(sections)}});
    return ScriptOutcome{trace_.text(), host_.window_logs(), trace_.warnings()};
  }

 private:
  // A JSON object's key must be a plain string, so the JSON value that Text() makes is unwrapped.
  // Keys and values thus go through the same conversion.
  static std::string EncodeKey(const std::string& bytes) {
    return TraceWriter::Text(bytes).get<std::string>();
  }

  void Apply(const SessionDeclaration& declaration) { host_.DeclareSession(declaration); }
  void Apply(const UnlistStep& step) { host_.UnlistSession(step.handle); }
  void Apply(const ClockStep& step) { host_.SetClock(step.time); }
  void Apply(const DialogStep& step) { user_interface_.QueueDialogActions(step.actions); }

  void Apply(const EventStep& step) {
    // A copy, because the step is const and the plugin may change the parameters; the code below
    // uses them as they are after the event.
    EventParameters parameters = step.parameters;
    const EventOutcome outcome = DispatchEvent(*plugin_, step.event, parameters);
    // Written before the host acts on the event, so the event's line comes ahead of anything that
    // showing the output or running the typed line adds to the trace.
    trace_.Write(outcome.line);
    if (step.event == EventName::MUDInput && !outcome.failed) {
      host_.ShowMudOutput(parameters.H, parameters.P);
    }
    if (step.event == EventName::UserInput) RunTypedLine(parameters.H, parameters.P);
  }

  // The host goes on with the typed line as the plugin left it: aliases,
  // host commands and plugin commands, each plugin command traced as its own
  // event by the host's report of it.
  void RunTypedLine(std::int32_t handle, const std::string& line) {
    // A PlatformError is told on standard error and ends only this typed line; the script goes on
    // with its next step. Other exceptions leave the run.
    try {
      host_.RunCommandLine(handle, line);
    } catch (const PlatformError& error) {
      std::cerr << "vesk: the host could not run the typed line: " << error.what() << '\n';
    }
  }

  // Declared first because the host, the user interface and the file writer are constructed with
  // it; it is also destroyed after them.
  TraceWriter trace_;
  SimHost host_;
  MemorySettingsStore store_;
  RecordingUserInterface user_interface_;
  RecordingDumpFileWriter files_;
  std::unique_ptr<VeskPlugin> plugin_;
};

}  // namespace

ScriptOutcome RunScript(const Script& script, const CommandDefinitions& commands,
                        const std::filesystem::path& log_folder,
                        std::span<const std::filesystem::path> inputs,
                        std::span<const std::filesystem::path> outputs) {
  ScriptRun run(script, commands, log_folder, inputs, outputs);
  for (const auto& line : script.lines) run.Run(line);
  return run.Finish();
}

ScriptOutcome ReplayScript(const ScriptReplayOptions& options) {
  const std::string text = ReadWholeFile(options.script);
  const Settings form;
  const Script script = ParseScript(text, options.script.string(), form);
  const std::filesystem::path command_file = options.plugin_dir / std::string(kCommandFile);
  CommandDefinitions commands;
  try {
    commands = LoadCommandDefinitions(command_file);
  } catch (const PlatformError& error) {
    // Callers are promised an InputError for an unusable command file, so the loader's own error
    // type must not get out.
    throw InputError(error.what());
  }
  std::error_code code;
  // The overload taking an error code does not throw: a path that cannot be examined counts as no
  // folder and ends in the same InputError.
  if (!options.log_folder.empty() && !std::filesystem::is_directory(options.log_folder, code)) {
    throw InputError("--log-dir " + options.log_folder.string() + ": is not a folder");
  }
  // The files the run reads, which the trace must not replace.
  std::vector<InputFile> inputs;
  if (const auto identity = IdentityOf(options.script)) {
    inputs.push_back({"the script " + options.script.string(), *identity});
  }
  if (const auto identity = IdentityOf(command_file)) {
    inputs.push_back({"the command file " + command_file.string(), *identity});
  }
  // A script run writes nothing to standard output, but a file the shell
  // opened there ("--trace /dev/stdout >> t.jsonl") is not the trace's to
  // replace: the shell's append would be lost.
  if (const auto identity = IdentityOf(STDOUT_FILENO); identity && identity->regular) {
    inputs.push_back({"standard output", *identity});
  }
  // Comes after the checks and before the run, so a refused trace path ends the command before the
  // plugin has done anything.
  OutputFile trace = OutputFile::Create(options.trace, "--trace " + options.trace.string(), inputs);
  const std::filesystem::path read[] = {options.script, command_file};
  // The trace file is protected like the inputs, so that a window log started by the script cannot
  // land on it.
  const std::filesystem::path written[] = {trace.target()};
  ScriptOutcome outcome = RunScript(script, commands, options.log_folder, read, written);
  trace.Write(outcome.trace);
  trace.Commit();
  outcome.trace.clear();
  return outcome;
}

}  // namespace vesk
