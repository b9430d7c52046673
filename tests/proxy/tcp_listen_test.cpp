/*
 * Opens real QTcpServer sockets through ListenOn and checks the address reported back and the
 * error text. Port 0 asks the system for a free port, so the actual one has to be read from the
 * server afterwards.
 */
#include "proxy/tcp_listen.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(TcpListenTest, LocalhostListensOnTheIpv4LoopbackWithTheActualPort) {
  QTcpServer server;
  QString error;
  ASSERT_TRUE(ListenOn(server, {"localhost", 0}, &error)) << error.toStdString();
  const ListenAddress actual = ListeningAddress(server);
  EXPECT_EQ(actual.host, "127.0.0.1");
  EXPECT_NE(actual.port, 0);
  EXPECT_EQ(FormatListenAddress(actual), "127.0.0.1:" + std::to_string(server.serverPort()));
}

TEST(TcpListenTest, APortInUseNamesTheAddressAsWritten) {
  QTcpServer first;
  QString error;
  ASSERT_TRUE(ListenOn(first, {"127.0.0.1", 0}, &error));
  QTcpServer second;
  EXPECT_FALSE(ListenOn(second, {"LocalHost", first.serverPort()}, &error));
  EXPECT_TRUE(
      error.startsWith(QStringLiteral("cannot listen on LocalHost:%1: ").arg(first.serverPort())))
      << error.toStdString();
}

}  // namespace
}  // namespace vesk
