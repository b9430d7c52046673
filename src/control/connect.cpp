// What a connect does: fresh settings, the welcome text with its on/off link
// and the two aliases behind it, a silent pass of the settings through the
// dialog, logging of the capture window, and the filter set on or off.
#include <charconv>

#include "plugin/platform_error.h"
#include "plugin/plugin_constants.h"
#include "plugin/vesk_plugin.h"
#include "settings/persistence.h"

namespace vesk {
namespace {

// The author notice names the dump command behind the session's command
// character, as the link's hint does, so that it can be typed as it reads.
constexpr std::string_view kAuthorNoticeStart = "Vesk filters your channels; type ";
constexpr std::string_view kAuthorNoticeEnd =
    "veskdump after enabling buffer dumping to report a fault.";

std::string WelcomeText(const ProfileSettings& settings, char cmd) {
  std::string text(kDisplayName);
  text.append(" version ").append(kVersionText);
  if (settings.ParsingOnAtConnect) {
    text.append(" loaded. Click \x1b[1z<send hint='").push_back(cmd);
    text.append("veskoff' href='turnoffvesk'>here</send>\x1b[0z to unload for this session.");
  } else {
    text.append(" <color red>disabled.</color> Click \x1b[1z<send hint='").push_back(cmd);
    text.append("veskon' href='turnonvesk'>here</send>\x1b[0z to enable for this session.");
  }
  if (settings.BufferDumpingEnabled) {
    text.append("\r\nText dumping enabled - use ").push_back(cmd);
    text.append("veskdump to dump to a file you can send in.");
  }
  text.append("\r\n").append(kAuthorNoticeStart).push_back(cmd);
  text.append(kAuthorNoticeEnd);
  return text;
}

// The command text of an alias that shows `message` and then runs the
// plugin command `command` quietly.
std::string AliasText(char cmd, char sep, const std::string& message, const std::string& command) {
  std::string text;
  text.push_back(cmd);
  text.append("say").push_back(sep);
  text.push_back(cmd);
  text.append("say ").append(message).push_back(sep);
  text.push_back(cmd);
  text.append(command).append(" quiet");
  return text;
}

std::int32_t ParseColour(const std::string& text) {
  std::int32_t colour = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), colour);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    throw HostError("the host's colour \"" + text + "\" is not a decimal number");
  }
  return colour;
}

}  // namespace

void VeskPlugin::IzMUDPlugin_OnConnect(std::int32_t H) {
  const SlotIndex index = GetSessionSlot(H);
  if (index == kNoSlot) return;
  SessionSlot& session = slot(index);
  filter_.EmptyHeldBackText(index, slot(index));

  FoundSession found = FindHostSession(H);
  if (!found.found) {
    ShowMessage("Internal error: unable to get session by handle", true);
    return;
  }
  HostSession& host_session = *found.session;
  LoadProfileSettings(store_, host_session, session.Settings);
  const char cmd = static_cast<char>(host_session.SpecialChar('#'));
  const char sep = static_cast<char>(host_session.SpecialChar(';'));

  const std::string welcome = WelcomeText(session.Settings, cmd);
  const std::int32_t colour =
      ParseColour(host_session.CallFunction(kColourFunction, {"cyan", "high"}));
  host_session.ShowText(welcome, colour);

  const std::string on_word = std::string(1, cmd) + "veskon";
  const std::string off_word = std::string(1, cmd) + "veskoff";
  host_session.MakeAlias("turnoffvesk",
                         AliasText(cmd, sep,
                                   "Communication parsing turned off for this session, use " +
                                       on_word + " or reconnect to re-enable.",
                                   "veskoff"),
                         std::string(kHostClassName));
  host_session.MakeAlias("turnonvesk",
                         AliasText(cmd, sep,
                                   "Communication parsing turned on for this session, use " +
                                       off_word + " or reconnect to disable.",
                                   "veskon"),
                         std::string(kHostClassName));

  FillSettingsDialog(index);
  ApplySettingsDialog(index);

  const ProfileSettings& settings = session.Settings;
  if (settings.SaveVeskToDisk || settings.ParsingOnAtConnect) {
    std::unique_ptr<HostSession> window = host_->Window(std::string(kCaptureWindowName));
    if (settings.SaveVeskToDisk) {
      const std::string date = window->CallFunction(kFormatTimeFunction, {settings.LogToFilename});
      window->CallCommand(kLogWindowCommand, {settings.LogToDirectory + date + ".txt"});
    }
  }
  session.PromptSeen = false;
  session.ParsingActive = settings.ParsingOnAtConnect;
  // A new connection starts with the client echoing what is typed, and no
  // telnet command of the old one can be finished by the new one's text.
  session.EchoOff = false;
  session.MudTextTail.clear();
}

}  // namespace vesk
