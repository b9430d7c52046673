/*
 * Turns one scripted event into the matching plugin call and builds the JSON line that records its
 * outcome. DispatchEvent starts the line with the event's heading, then Call passes the fields of
 * EventParameters to the plugin and copies back the values the host would see. Those fields serve
 * as both input and output, so they are read for the line only after the plugin has returned. A
 * PlatformError replaces the partial line with a fresh heading and an error text; other exceptions
 * pass through to the caller.
 */
#include "app/event_dispatch.h"

#include <cassert>
#include <optional>

#include "app/trace_writer.h"
#include "plugin/platform_error.h"

namespace vesk {
namespace {

using Json = nlohmann::ordered_json;

Json Text(const std::string& bytes) { return TraceWriter::Text(bytes); }

// Makes the call and adds to `line` what the host reads back after it.
void Call(IzMUDPlugin& plugin, EventName event, EventParameters& in, Json& line) {
  // Each enumerator has its case and there is no default, so a compiler that warns about unhandled
  // enumerators points here when EventName grows.
  switch (event) {
    case EventName::Register:
      plugin.IzMUDPlugin_Register(in.Name, in.Company, in.Description, in.Version, in.HelpFile,
                                  in.LoadDef);
      // These fields now hold what the plugin left in them, which may differ from what the script
      // gave.
      line["Name"] = Text(in.Name);
      line["Company"] = Text(in.Company);
      line["Description"] = Text(in.Description);
      line["Version"] = Text(in.Version);
      line["HelpFile"] = Text(in.HelpFile);
      line["LoadDef"] = in.LoadDef;
      return;
    case EventName::Version:
      line["result"] = plugin.IzMUDPlugin_Version();
      return;
    case EventName::Init:
      plugin.IzMUDPlugin_Init();
      return;
    case EventName::Close:
      plugin.IzMUDPlugin_Close();
      return;
    case EventName::AddCommands:
      plugin.IzMUDPlugin_AddCommands(in.Filename, in.ComVersion);
      line["Filename"] = Text(in.Filename);
      line["ComVersion"] = in.ComVersion;
      return;
    case EventName::plugCommand:
      plugin.IzMUDPlugin_plugCommand(in.H, in.ComID, in.ComStr, in.P);
      return;
    case EventName::plugFunction:
      // Takes the same arguments as plugCommand, but its returned text goes into the line as
      // "result".
      line["result"] = Text(plugin.IzMUDPlugin_plugFunction(in.H, in.ComID, in.ComStr, in.P));
      return;
    case EventName::AddMenu:
      plugin.IzMUDPlugin_AddMenu(in.MenuIndex, in.Caption, in.HelpStr, in.ComID, in.m);
      line["Caption"] = Text(in.Caption);
      line["HelpStr"] = Text(in.HelpStr);
      // MenuIndex and m are inputs only and are not reported.
      line["ComID"] = in.ComID;
      return;
    case EventName::Menu:
      plugin.IzMUDPlugin_Menu(in.H, in.ComID);
      return;
    case EventName::UserInput:
      plugin.IzMUDPlugin_UserInput(in.H, in.P, in.SendToMUD);
      line["P"] = Text(in.P);
      line["SendToMUD"] = in.SendToMUD;
      return;
    case EventName::Parse:
      plugin.IzMUDPlugin_Parse(in.H, in.P, in.isprompt, in.DoGag, in.DoUpdate);
      // Only the text and DoUpdate are reported back; isprompt and DoGag just inform the plugin.
      line["P"] = Text(in.P);
      line["DoUpdate"] = in.DoUpdate;
      return;
    case EventName::MUDInput:
      plugin.IzMUDPlugin_MUDInput(in.H, in.P);
      line["P"] = Text(in.P);
      return;
    case EventName::Update:
      plugin.IzMUDPlugin_Update(in.H);
      return;
    case EventName::LoadSettings:
      plugin.IzMUDPlugin_LoadSettings(in.P, in.l);
      return;
    case EventName::SaveSettings:
      line["result"] = Text(plugin.IzMUDPlugin_SaveSettings());
      return;
    case EventName::CaptureOutput:
      // Nothing is read back, so the line stays at its heading, as for the other cases that add no
      // key.
      plugin.IzMUDPlugin_CaptureOutput(in.H, in.AsciiText, in.RawText);
      return;
    case EventName::Status:
      plugin.IzMUDPlugin_Status(in.Stat);
      return;
    case EventName::OpenThread:
      plugin.IzMUDPlugin_OpenThread(in.H, in.Name, in.Host, in.Port);
      return;
    case EventName::CloseThread:
      plugin.IzMUDPlugin_CloseThread(in.H);
      return;
    case EventName::OnConnect:
      plugin.IzMUDPlugin_OnConnect(in.H);
      return;
    case EventName::OnDisconnect:
      plugin.IzMUDPlugin_OnDisconnect(in.H);
      return;
    case EventName::CanCapture:
      line["result"] = plugin.IzMUDPlugin_CanCapture();
      return;
    case EventName::ReleaseHeldBackText: {
      // The script's reader has checked the kind's name.
      const std::optional<ReleaseKind> kind = ReleaseKindNamed(in.Kind);
      // The kind is dereferenced next, so an unknown name must have been refused before dispatch.
      assert(kind);
      plugin.IzMUDPlugin_ReleaseHeldBackText(in.H, *kind, in.P);
      line["P"] = Text(in.P);
      return;
    }
  }
}

// Shared by the success and failure paths so that both begin alike. The ordered JSON type keeps
// insertion order: Menu on session 1 gives {"event":"Menu","H":1}, and Init gives
// {"event":"Init"}.
Json Heading(EventName event, const EventParameters& parameters) {
  Json line = Json::object();
  line["event"] = std::string(EventNameText(event));
  if (HasSessionHandle(event)) line["H"] = parameters.H;
  return line;
}

}  // namespace

EventOutcome DispatchEvent(IzMUDPlugin& plugin, EventName event, EventParameters& parameters) {
  EventOutcome outcome{Heading(event, parameters), false};
  try {
    Call(plugin, event, parameters, outcome.line);
  } catch (const PlatformError& error) {
    // Starting over from the heading keeps a failed event's line free of read-back values. The
    // parameters are not rolled back: whatever the plugin changed in them before it threw stays.
    outcome.line = Heading(event, parameters);
    outcome.line["error"] = Text(error.what());
    outcome.failed = true;
  }
  return outcome;
}

}  // namespace vesk
