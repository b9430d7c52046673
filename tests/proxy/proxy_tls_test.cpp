// "vesk proxy --tls" against a local TLS game whose certificate the test
// made: refused while the certificate cannot be verified, played through
// with --tls-insecure after a warning.
#include <gtest/gtest.h>

#include "loopback_client.h"
#include "platform/temp_directory.h"
#include "tls_fixture.h"
#include "vesk_program.h"

namespace vesk {
namespace {

using testing::LocalTlsServer;
using testing::LoopbackClient;
using testing::TestCertificate;
using testing::VeskProgram;
using testing::WaitFor;

// Each test calls StartProxy itself, since the TLS options differ, while SetUp has already made
// the certificate and the listening game. The proxy is a real child process and the game runs
// inside the test, so what the game saw is read from server_ and what the proxy said from its
// standard error.
class ProxyTlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure here makes gtest skip the test body, so no test runs with server_ still
    // null.
    ASSERT_TRUE(testing::MakeSelfSignedCertificate(directory_.path(), &certificate_, &error))
        << error;
    server_ = std::make_unique<LocalTlsServer>(certificate_, "Welcome to the hidden game.\r\n> ");
    // Must come before StartProxy, which puts serverPort() into the arguments; that is 0 until the
    // server listens.
    ASSERT_TRUE(server_->Start());
  }

  // Starts the proxy to the TLS game with `tls_options`; its play port.
  quint16 StartProxy(const QStringList& tls_options) {
    const QString folder = QString::fromStdString(directory_.path().string());
    // Both listeners ask for port 0, so the system picks free ports and the play port is known
    // only from the start line.
    proxy_ = std::make_unique<VeskProgram>(
        QStringList{QStringLiteral("proxy"),
                    QStringLiteral("127.0.0.1:%1").arg(server_->serverPort()),
                    QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                    QStringLiteral("--capture-listen"), QStringLiteral("127.0.0.1:0"),
                    QStringLiteral("--settings"), folder + QStringLiteral("/settings.ini"),
                    QStringLiteral("--log-dir"), folder} +
        tls_options);
    return proxy_->WaitForPort(QStringLiteral("play on 127\\.0\\.0\\.1:(\\d+) -> "));
  }

  TempDirectory directory_;
  TestCertificate certificate_;
  std::unique_ptr<LocalTlsServer> server_;
  // Declared last, so destroyed first: the program is killed while the game server and the
  // directory still exist.
  std::unique_ptr<VeskProgram> proxy_;
};

// The refusal is a failure: the console says it, also under --quiet, which
// leaves out only the lines of each connection.
class ProxyTlsRefusalTest : public ProxyTlsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ProxyTlsRefusalTest, UnverifiedCertificateIsRefusedAndTheClientAndConsoleToldWhy) {
  const bool quiet = GetParam();
  QStringList options{QStringLiteral("--tls")};
  if (quiet) options << QStringLiteral("--quiet");
  const quint16 port = StartProxy(options);
  ASSERT_NE(port, 0) << proxy_->err();
  LoopbackClient client(port);
  ASSERT_TRUE(client.WaitClosed()) << client.received();
  EXPECT_NE(client.received().find("cannot connect to the game"), std::string::npos)
      << client.received();
  EXPECT_NE(client.received().find("certificate"), std::string::npos) << client.received();
  EXPECT_EQ(client.received().find("hidden game"), std::string::npos);
  // The server may notice the failed handshake only after the client is closed, so this is waited
  // for.
  EXPECT_TRUE(WaitFor([&] { return server_->failed_count() == 1; }));
  EXPECT_EQ(server_->encrypted_count(), 0);
  EXPECT_EQ(server_->received(), "");

  const std::string refusal = "vesk proxy: session 1: cannot connect to the game at 127.0.0.1:" +
                              std::to_string(server_->serverPort()) + ": ";
  ASSERT_TRUE(WaitFor([&] { return proxy_->err().find(refusal) != std::string::npos; }))
      << proxy_->err();
  // One copy for the steps below, as each call of err() may append newly read output.
  const std::string err = proxy_->err();
  const std::size_t start = err.find(refusal);
  // If no newline has come yet, npos - start still exceeds what is left, and substr takes the
  // rest.
  const std::string line = err.substr(start, err.find('\n', start) - start);
  EXPECT_NE(line.find("certificate"), std::string::npos) << line;
  // Compares two truths: with --quiet the connection's line must be missing, without it the line
  // must be there.
  EXPECT_EQ(err.find("session 1: client 127.0.0.1:") == std::string::npos, quiet) << err;
}

INSTANTIATE_TEST_SUITE_P(QuietOrNot, ProxyTlsRefusalTest, ::testing::Bool());

TEST_F(ProxyTlsTest, InsecureTlsWarnsAndThenPlaysThrough) {
  const quint16 port = StartProxy({QStringLiteral("--tls-insecure")});
  ASSERT_NE(port, 0) << proxy_->err();
  EXPECT_TRUE(WaitFor([&] {
    return proxy_->err().find("warning: --tls-insecure") != std::string::npos;
  })) << proxy_->err();
  LoopbackClient client(port);
  // The game greets only once encrypted, so the greeting also shows that the handshake is over
  // before anything is sent.
  ASSERT_TRUE(WaitFor([&] {
    return client.received().find("Welcome to the hidden game.\r\n> ") != std::string::npos;
  })) << client.received();
  client.Send("look\r\n");
  ASSERT_TRUE(WaitFor([&] { return server_->received().find("look\r\n") != std::string::npos; }))
      << server_->received();
  EXPECT_EQ(server_->encrypted_count(), 1);
  EXPECT_FALSE(client.closed());
}

}  // namespace
}  // namespace vesk
