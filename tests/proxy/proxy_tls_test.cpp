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

// Each test gets its own certificate, game and directory. Members are destroyed in reverse order
// of declaration, so the proxy object goes before the game it connects to, and the directory that
// holds the settings and logs goes last.
class ProxyTlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(testing::MakeSelfSignedCertificate(directory_.path(), &certificate_, &error))
        << error;
    // The greeting ends in a prompt without a line break, so playing through also shows that an
    // unfinished line gets to the client.
    server_ = std::make_unique<LocalTlsServer>(certificate_, "Welcome to the hidden game.\r\n> ");
    ASSERT_TRUE(server_->Start());
  }

  // Starts the proxy to the TLS game with `tls_options`; its play port.
  quint16 StartProxy(const QStringList& tls_options) {
    const QString folder = QString::fromStdString(directory_.path().string());
    // Port 0 lets the system pick free ports, so parallel runs do not collide; the real play port
    // is then read from the program's own output. Settings and logs go to the test's directory,
    // away from the user's.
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
  std::unique_ptr<VeskProgram> proxy_;
};

TEST_F(ProxyTlsTest, UnverifiedCertificateIsRefusedAndTheClientToldWhy) {
  const quint16 port = StartProxy({QStringLiteral("--tls")});
  ASSERT_NE(port, 0) << proxy_->err();
  LoopbackClient client(port);
  ASSERT_TRUE(client.WaitClosed()) << client.received();
  EXPECT_NE(client.received().find("cannot connect to the game"), std::string::npos)
      << client.received();
  EXPECT_NE(client.received().find("certificate"), std::string::npos) << client.received();
  // The greeting itself must not leak through to the client.
  EXPECT_EQ(client.received().find("hidden game"), std::string::npos);
  // The game counts the failed handshake in its own time, perhaps after the client has been
  // closed, so this waits instead of checking once.
  EXPECT_TRUE(WaitFor([&] { return server_->failed_count() == 1; }));
  EXPECT_EQ(server_->encrypted_count(), 0);
  EXPECT_EQ(server_->received(), "");
}

TEST_F(ProxyTlsTest, InsecureTlsWarnsAndThenPlaysThrough) {
  const quint16 port = StartProxy({QStringLiteral("--tls-insecure")});
  ASSERT_NE(port, 0) << proxy_->err();
  // The warning is awaited before a client connects, so it has to come from the start of the
  // program and not from the first connection.
  EXPECT_TRUE(WaitFor([&] {
    return proxy_->err().find("warning: --tls-insecure") != std::string::npos;
  })) << proxy_->err();
  LoopbackClient client(port);
  ASSERT_TRUE(WaitFor([&] {
    return client.received().find("Welcome to the hidden game.\r\n> ") != std::string::npos;
  })) << client.received();
  client.Send("look\r\n");
  // A search, not an equality, leaves room for other bytes the proxy may send to the game.
  ASSERT_TRUE(WaitFor([&] { return server_->received().find("look\r\n") != std::string::npos; }))
      << server_->received();
  EXPECT_EQ(server_->encrypted_count(), 1);
  EXPECT_FALSE(client.closed());
}

}  // namespace
}  // namespace vesk
