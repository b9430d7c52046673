/*
 * Reads the words of the serve-log command and runs a Qt event loop around a LogServer until that
 * loop quits. RunServeLogCommandLine joins the parts: it parses the options, prints the usage when
 * help is asked for, and otherwise serves. Wrong words leave as a UsageError, while a failure at
 * start-up is told on standard error and returned as an exit status. Client lines go to standard
 * output and the command's own messages to standard error, so the two can be redirected apart.
 */
#include "app/serve_log_command.h"

#include <QCoreApplication>
#include <cstdio>
#include <fstream>
#include <memory>

#include "app/command_line.h"
#include "app/command_table.h"
#include "app/exit_status.h"
#include "app/input_error.h"
#include "app/option_reader.h"
#include "proxy/signal_quit.h"
#include "proxy/tcp_listen.h"
#include "serve_log/log_server.h"
#include "serve_log/rate_pacer.h"

namespace vesk {
namespace {

// Only digits pass, so "+5" and "1.5" are refused. The limit of 10 characters keeps the value at
// 9999999999 or less, which std::stoull can hold without throwing. Leading zeros count towards it:
// "0000000001" gives 1, but one more zero is refused.
std::uint64_t ParseRate(const std::string& text) {
  const std::string message = "--rate: \"" + text +
                              "\" is not a number of bytes per second from 1 to " +
                              std::to_string(RatePacer::kMaxRate);
  if (text.empty() || text.size() > 10 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    throw UsageError(message);
  }
  const std::uint64_t rate = std::stoull(text);
  // Zero is refused because a rate of 0 in the options stands for no limit, which is had by
  // leaving --rate out.
  if (rate == 0 || rate > RatePacer::kMaxRate) throw UsageError(message);
  return rate;
}

// Flushes each line, since standard output to a file or pipe is buffered in blocks and a reader
// would otherwise see the lines late.
void PrintLine(std::FILE* stream, const std::string& line) {
  std::fprintf(stream, "%s\n", line.c_str());
  std::fflush(stream);
}

}  // namespace

std::string ServeLogUsage() {
  return "usage: vesk serve-log LOG [--listen ADDR:PORT] [--rate BYTES_PER_SECOND]\n"
         "\n"
         "A stand-in game server: plays LOG, a raw log of game output (telnet\n"
         "commands included), to each client that connects, and prints each line\n"
         "a client sends to standard output as \"client N: TEXT\" (its telnet\n"
         "commands as \"client N telnet: DO 1\").\n"
         "\n"
         "  --listen ADDR:PORT   where to listen (default 127.0.0.1:5000; port 0\n"
         "                       takes a free port)\n"
         "  --rate N             send at most N bytes per second (default: as fast\n"
         "                       as the client reads)\n"
         "\n"
         "It says where it listens on standard error, and runs until interrupted.\n";
}

ServeLogOptions ParseServeLogOptions(const std::vector<std::string>& args) {
  ServeLogOptions options;
  const Option table[] = {
      {"--listen", OptionKind::Value,
       [&](const std::string& value) {
         std::string error;
         const std::optional<ListenAddress> address = ParseListenAddress(value, &error);
         if (!address) throw UsageError("--listen: " + error);
         options.listen = *address;
       }},
      {"--rate", OptionKind::Value,
       [&](const std::string& value) { options.rate = ParseRate(value); }},
  };
  const CommandLine line = ReadCommandLine(args, table);
  options.help = line.help;
  // Returns before the operands are checked, so asking for help works without a LOG.
  if (line.help) return options;
  if (line.operands.empty()) throw UsageError("expected LOG, the log to play");
  if (line.operands.size() > 1) {
    throw UsageError("one log only, but \"" + line.operands[1] + "\" follows \"" +
                     line.operands[0] + "\"");
  }
  options.log = line.operands.front();
  return options;
}

int RunServeLogCommand(const ServeLogOptions& options) {
  // Opens the log only to see that it can be read, then closes it at once; the server is given the
  // path, not this stream.
  if (!std::ifstream(options.log, std::ios::binary)) {
    std::fprintf(stderr, "vesk serve-log: cannot read the log \"%s\"\n", options.log.c_str());
    return kInputErrorStatus;
  }

  // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so these
  // must outlast it. The name is a writable array because argv holds non-const pointers.
  static int argc = 1;
  static char name[] = "vesk";
  static char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  // Constructed after the application and so destroyed before it, as Qt objects that rely on the
  // event loop should be.
  LogServer server(options.log, options.rate,
                   {[](const std::string& line) { PrintLine(stdout, line); },
                    [](const std::string& line) { PrintLine(stderr, "vesk serve-log: " + line); }});
  QString error;
  if (!server.Listen(options.listen, &error)) {
    std::fprintf(stderr, "vesk serve-log: %s\n", error.toLocal8Bit().constData());
    return kInputErrorStatus;
  }
  // Must be in place before exec(), which otherwise has no orderly end on SIGINT or SIGTERM.
  if (!HandleTerminationSignals()) {
    std::fprintf(stderr, "vesk serve-log: cannot handle SIGINT and SIGTERM\n");
    return kFailureStatus;
  }
  // The port is asked of the server, not taken from the options: with port 0 the system picks one,
  // and the message below must show the port clients can use.
  const ListenAddress actual{options.listen.host, server.serverPort()};
  if (!IsLoopback(actual)) {
    std::fprintf(stderr,
                 "vesk serve-log: warning: %s is not a loopback address; anyone who can reach "
                 "it can connect\n",
                 options.listen.host.c_str());
  }
  std::fprintf(stderr, "vesk serve-log: playing %s on %s\n", options.log.c_str(),
               FormatListenAddress(actual).c_str());
  return application.exec();
}

int RunServeLogCommandLine(const CommandCall& call) {
  const ServeLogOptions options = ParseServeLogOptions(call.arguments);
  if (options.help) return PrintUsage(ServeLogUsage());
  return RunServeLogCommand(options);
}

}  // namespace vesk
