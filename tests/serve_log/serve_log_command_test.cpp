// "vesk serve-log" as a user runs it: the program itself, started and
// stopped by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "proxy/loopback_client.h"
#include "proxy/vesk_program.h"

namespace vesk {
namespace {

using testing::LoopbackClient;
using testing::WaitFor;

// The build must define VESK_SAMPLE_LOG as a string literal, because it is also joined to other
// literals in an expected message below.
const QString kSampleLog = QStringLiteral(VESK_SAMPLE_LOG);

// "vesk serve-log ARGS".
class ServeLogProgram : public testing::VeskProgram {
 public:
  explicit ServeLogProgram(const QStringList& args)
      : VeskProgram(QStringList{QStringLiteral("serve-log")} + args) {}

  // The port of the start line "vesk serve-log: playing LOG on 127.0.0.1:PORT".
  quint16 WaitForPort() {
    // The program is told to listen on port 0, so its start line is the only place to learn the
    // real port. The tests take 0 as the sign that no such line came.
    return VeskProgram::WaitForPort(QStringLiteral("playing .* on 127\\.0\\.0\\.1:(\\d+)\\n"));
  }
};

std::string ReadSampleLog() {
  std::ifstream in(VESK_SAMPLE_LOG, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ServeLogCommandTest, PlaysTheLogPrintsClientLinesAndEndsCleanlyOnSignals) {
  // A signal ends the program, so each one gets a fresh run. Status 0 shows that the program
  // caught the signal and left by itself, as one killed by it would not exit with 0.
  for (const int signal_number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal_number);
    ServeLogProgram program(
        {kSampleLog, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
    const quint16 port = program.WaitForPort();
    ASSERT_NE(port, 0) << program.err();
    const std::string log = ReadSampleLog();
    LoopbackClient client(port);
    ASSERT_TRUE(client.WaitReceived(log.size()));
    EXPECT_TRUE(client.received() == log);
    client.Send("say hello\r\n");
    // Must be seen before the signal is sent, or the program could stop before it has read the
    // line.
    EXPECT_TRUE(program.WaitForOutput(QStringLiteral("client 1: say hello\n")));
    program.Signal(signal_number);
    EXPECT_EQ(program.WaitForExit(), 0) << program.err();
  }
}

TEST(ServeLogCommandTest, BadArgumentsOrABusyPortGiveOneMessageAndStatusTwo) {
  // Stays alive to the end of the test, so its port is still taken when the last case tries to
  // listen on it.
  ServeLogProgram running({kSampleLog, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
  const quint16 busy = running.WaitForPort();
  ASSERT_NE(busy, 0) << running.err();
  // A usage error is its message and then the hint; the others are one line.
  const char* const hint = "Try 'vesk serve-log --help'.\n";
  // With usage set, message is the whole text before the hint; otherwise it is only how the line
  // starts, since the reason for a failed listen follows the address. A rate of 0 is refused here
  // on the command line, though LogServer itself accepts it.
  const struct {
    QStringList args;
    const char* message;
    bool usage;
  } cases[] = {
      {{}, "vesk serve-log: expected LOG, the log to play\n", true},
      {{kSampleLog, QStringLiteral("--rate"), QStringLiteral("0")},
       "vesk serve-log: --rate: \"0\" is not a number of bytes per second from 1 to 1000000000\n",
       true},
      {{kSampleLog, QStringLiteral("--rate")}, "vesk serve-log: --rate: needs a value\n", true},
      {{kSampleLog, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:70000")},
       "vesk serve-log: --listen: \"127.0.0.1:70000\": the port \"70000\" is not a number from 0 "
       "to 65535\n",
       true},
      {{kSampleLog, QStringLiteral("--fast")}, "vesk serve-log: --fast: unknown option\n", true},
      {{kSampleLog, kSampleLog},
       "vesk serve-log: one log only, but \"" VESK_SAMPLE_LOG "\" follows \"" VESK_SAMPLE_LOG
       "\"\n",
       true},
      {{QStringLiteral("/nonexistent/game.log")},
       "vesk serve-log: cannot read the log \"/nonexistent/game.log\"\n",
       false},
      {{kSampleLog, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(busy)},
       "vesk serve-log: cannot listen on 127.0.0.1:",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    ServeLogProgram program(c.args);
    EXPECT_EQ(program.WaitForExit(), 2);
    const std::string err = program.err();
    if (c.usage) {
      EXPECT_EQ(err, std::string(c.message) + hint);
    } else {
      // rfind with position 0 looks for the message only at the very start. The count of line ends
      // then makes sure that nothing follows on a second line, such as the hint.
      EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
  }
}

}  // namespace
}  // namespace vesk
