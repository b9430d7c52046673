// The TLS fixture itself: its certificate is what a verifying client accepts
// for 127.0.0.1 when told to trust it, and refuses otherwise.
#include "tls_fixture.h"

#include <gtest/gtest.h>

#include <QSslConfiguration>

#include "loopback_client.h"
#include "platform/temp_directory.h"

namespace vesk {
namespace {

using testing::LocalTlsServer;
using testing::TestCertificate;
using testing::WaitFor;

TEST(TlsFixtureTest, CertificateIsVerifiedOnlyWhenItsAuthorityIsGiven) {
  ASSERT_TRUE(QSslSocket::supportsSsl());
  TempDirectory directory;
  TestCertificate certificate;
  std::string error;
  ASSERT_TRUE(testing::MakeSelfSignedCertificate(directory.path(), &certificate, &error)) << error;
  LocalTlsServer server(certificate, "Welcome to the game\r\n");
  ASSERT_TRUE(server.Start());

  // Both rounds use the same server, so its counters and received text add up across them; the
  // checks on totals rely on this order.
  for (const bool trusted : {true, false}) {
    SCOPED_TRACE(trusted ? "trusted" : "not trusted");
    // A new client in each round keeps the authority added for the first from carrying over to the
    // second.
    QSslSocket client;
    if (trusted) {
      QSslConfiguration configuration = client.sslConfiguration();
      // The certificate is self-signed, so the same file serves as its own authority. The
      // configuration has to be set before connecting to count in the handshake.
      configuration.addCaCertificates(
          QSslCertificate::fromPath(QString::fromStdString(certificate.certificate.string())));
      client.setSslConfiguration(configuration);
    }
    std::string received;
    QObject::connect(&client, &QSslSocket::readyRead, &client,
                     [&] { received += client.readAll().toStdString(); });
    bool refused = false;
    // The handler only notes the errors and does not call ignoreSslErrors(), so the client drops
    // the connection.
    QObject::connect(&client, &QSslSocket::sslErrors, &client, [&] { refused = true; });
    client.connectToHostEncrypted(QStringLiteral("127.0.0.1"), server.serverPort());
    if (trusted) {
      ASSERT_TRUE(WaitFor([&] { return received == "Welcome to the game\r\n"; }));
      client.write("look\r\n");
      ASSERT_TRUE(WaitFor([&] { return server.received() == "look\r\n"; }));
      EXPECT_FALSE(refused);
    } else {
      // The client's refusal and the server's failure arrive as separate events, so the wait
      // covers both.
      ASSERT_TRUE(WaitFor([&] { return refused && server.failed_count() == 1; }));
      EXPECT_EQ(received, "");
    }
  }
  // Only the trusting client finished its handshake; the refused one must not have raised this
  // count.
  EXPECT_EQ(server.encrypted_count(), 1);
}

}  // namespace
}  // namespace vesk
