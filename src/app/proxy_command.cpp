#include "app/proxy_command.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <iostream>
#include <memory>
#include <string_view>
#include <utility>

#include "app/command_line.h"
#include "app/command_table.h"
#include "app/exit_status.h"
#include "app/proxy_config_file.h"
#include "host/command_definitions.h"
#include "platform/display_check.h"
#include "platform/qt_user_interface.h"
#include "platform/terminal_user_interface.h"
#include "plugin/platform_error.h"
#include "plugin/plugin_constants.h"
#include "proxy/capture_feed.h"
#include "proxy/capture_server.h"
#include "proxy/descriptor_limit.h"
#include "proxy/file_dump_writer.h"
#include "proxy/proxy_host.h"
#include "proxy/proxy_server.h"
#include "proxy/settings_page.h"
#include "proxy/signal_quit.h"
#include "proxy/tcp_listen.h"
#include "proxy/web_access.h"
#include "proxy/web_server.h"
#include "settings/persistence.h"
#include "store/ini_settings_store.h"
#include "store/settings_file.h"

namespace vesk {
namespace {

// How long the end waits for the sessions' last bytes to be sent.
constexpr int kShutdownGraceMs = 3000;

// Tells why the proxy cannot go on; returns `status`.
int Fail(std::ostream& err, const std::string& message, int status = kInputErrorStatus) {
  err << "vesk proxy: " << message << "\n";
  return status;
}

void WarnWhenReachable(std::ostream& err, const ListenAddress& address, std::string_view what,
                       std::string_view exposes) {
  const std::string warning = ReachableWarning(address, what, exposes);
  if (!warning.empty()) err << "vesk proxy: " << warning << "\n";
}

// QCoreApplication keeps references to its arguments for its whole life.
int g_argument_count = 1;
char g_program_name[] = "vesk";
char* g_arguments[] = {g_program_name, nullptr};

}  // namespace

int RunProxyCommand(const ProxyOptions& options, const std::filesystem::path& plugin_dir,
                    std::ostream& err) {
  // A display's user interface makes the application object itself, with
  // widgets; without one, a plain one runs the event loop.
  // Each session holds two descriptors and each viewer one: as many as the
  // system lets this process have.
  std::string limit_error;
  RaiseDescriptorLimit(&limit_error);
  if (!limit_error.empty()) err << "vesk proxy: warning: " << limit_error << "\n";
  const std::filesystem::path settings_file = ResolveSettingsFile(options.settings_file);
  const bool display = DisplayAvailable();
  // No box holds a session: message boxes open windows that do not block.
  std::unique_ptr<QtUserInterface> display_interface;
  std::unique_ptr<UserInterface> terminal_interface;
  if (display) {
    display_interface =
        std::make_unique<QtUserInterface>(QtUserInterface::MessageBoxes::NonBlocking);
  } else {
    terminal_interface = std::make_unique<TerminalUserInterface>(err, settings_file);
  }
  UserInterface& user_interface =
      display ? static_cast<UserInterface&>(*display_interface) : *terminal_interface;
  std::unique_ptr<QCoreApplication> application;
  if (QCoreApplication::instance() == nullptr) {
    application = std::make_unique<QCoreApplication>(g_argument_count, g_arguments);
  }

  const QHostInfo game_host = QHostInfo::fromName(QString::fromStdString(options.game.host));
  if (game_host.error() != QHostInfo::NoError || game_host.addresses().isEmpty()) {
    return Fail(err, "cannot resolve the game's host \"" + options.game.host +
                         "\": " + game_host.errorString().toStdString());
  }
  CommandDefinitions commands;
  try {
    commands = LoadCommandDefinitions(plugin_dir / std::string(kCommandFile));
  } catch (const PlatformError& error) {
    return Fail(err, error.what());
  }

  IniSettingsStore store(
      settings_file,
      [&err](const std::string& warning) { err << "vesk proxy: " << warning << "\n"; },
      std::string(kDisplayName));
  // The web page's feed and server outlive the host, which tells them.
  const std::string profile = options.profile.value_or(std::string(kDefaultSection));
  SettingsPage settings_page(store, profile, [&store]() -> std::string {
    if (store.writable()) return {};
    return "the settings file " + store.file().string() +
           " cannot be read whole now, and is not written until it can";
  });
  std::unique_ptr<CaptureFeed> feed;
  std::unique_ptr<WebServer> web;
  std::optional<std::string> web_token;
  if (options.web_listen) {
    // Off this machine the page's address carries a token, which the start
    // line alone tells.
    if (!IsLoopback(*options.web_listen)) web_token = NewAccessToken();
    feed = std::make_unique<CaptureFeed>(profile, NewAccessToken().substr(0, 8));
    web = std::make_unique<WebServer>(
        *feed, &settings_page, web_token,
        [&err](const std::string& note) { err << "vesk proxy: web page: " << note << "\n"; });
  }
  // The host is made after the files it uses; the dump's line names the
  // session whose command wrote it.
  const ProxyHost* dumping_host = nullptr;
  FileDumpWriter files(options.log_dir, [&dumping_host](const std::filesystem::path& path) {
    // Only the plugin's events write it, and they all run in the host.
    if (dumping_host != nullptr) {
      dumping_host->ReportOfEvent("dump file written to " + path.string());
    }
  });
  ProxyHost host(
      ProxyHostConfig{
          std::move(commands), options.command_char, options.profile, options.log_dir,
          // The dialog holds every session while it is open: only
          // for the player at this machine.
          display && IsLoopback(options.listen), options.separator.value_or(';'),
          options.separator.has_value(), display && options.message_windows,
          display ? "the proxy listens beyond this machine" : "the proxy has no display"},
      store, user_interface, files,
      [&err](const std::string& message) { err << "vesk proxy: " << message << "\n"; });
  dumping_host = &host;
  if (feed) host.SetCapturedLineSink(feed.get());

  CaptureServer capture(
      [&err](const std::string& note) { err << "vesk proxy: capture window: " << note << "\n"; });
  host.SetCaptureSink([&capture](const std::string& text) { capture.Broadcast(text); });
  ProxyServer server(host, GameServer{QString::fromStdString(options.game.host), options.game.port,
                                      options.tls, options.verify_certificate});
  server.SetReconnect(options.reconnect);
  server.SetReleasePauses(options.pause_ms, options.long_pause_ms);
  server.SetConsole([&err](const std::string& line) { err << "vesk proxy: " << line << "\n"; });
  server.SetQuiet(options.quiet);

  QString error;
  if (!server.Listen(options.listen, &error)) return Fail(err, error.toStdString());
  const ListenAddress& capture_address = options.capture_listen;
  if (!capture.Listen(capture_address, &error)) return Fail(err, error.toStdString());
  if (web && !web->Listen(*options.web_listen, &error)) return Fail(err, error.toStdString());

  // With the ports taken, which a port 0 leaves to the system.
  WarnWhenReachable(err, {options.listen.host, server.serverPort()}, "proxy",
                    "can play through it");
  WarnWhenReachable(err, {capture_address.host, capture.serverPort()}, "capture window",
                    "can read every session's captured lines, tells included");
  if (options.tls && !options.verify_certificate) {
    err << "vesk proxy: warning: --tls-insecure: the game server's certificate is not checked\n";
  }
  if (options.config_file) {
    err << "vesk proxy: options of "
        << (options.config_game.empty() ? std::string() : "[" + options.config_game + "] in ")
        << options.config_file->string() << "\n";
  }
  err << "vesk proxy: play on " << FormatListenAddress(server.listening_address()) << " -> "
      << FormatListenAddress(options.game) << "; capture window on "
      << FormatListenAddress({capture_address.host, capture.serverPort()});
  if (web) {
    err << "; web page on "
        << WebPageAddress({options.web_listen->host, web->serverPort()}, web_token);
  }
  err << std::endl;

  if (!HandleTerminationSignals([&](int /*signal*/) {
        // The settings dialog's loop must end first: the sessions' last
        // events wait for the plugin to be free.
        if (host.busy() && display_interface) display_interface->CloseSettingsDialog();
        server.Shutdown(kShutdownGraceMs, [] { QCoreApplication::exit(0); });
      })) {
    return Fail(err, "cannot handle SIGINT and SIGTERM", kFailureStatus);
  }
  QCoreApplication::exec();
  return 0;
}

int RunProxyCommandLine(const CommandCall& call) {
  const ProxyOptions options = ParseProxyOptions(call.arguments, DefaultProxyConfigFile());
  if (options.help) return PrintUsage(ProxyUsage());
  return RunProxyCommand(options, call.data_folder(), std::cerr);
}

}  // namespace vesk
