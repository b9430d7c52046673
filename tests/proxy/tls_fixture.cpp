/*
 * Runs the openssl program to write a key and a self-signed certificate, then serves TLS with that
 * pair. The server's constructor reads both files, so they must exist before it runs; Start
 * refuses to listen if either did not parse. Each accepted connection gets its own socket, whose
 * handlers send the greeting, count the outcome of the handshake and append input to one shared
 * string. These handlers run from Qt's event loop, so a test must keep that loop turning while it
 * waits.
 */
#include "tls_fixture.h"

#include <QFile>
#include <QProcess>

namespace vesk::testing {
namespace {

constexpr int kOpensslWaitMs = 30000;

// A file that cannot be opened gives an empty array, which parses to a null certificate or key;
// Start turns that into false.
QByteArray ReadFile(const std::filesystem::path& path) {
  QFile file(QString::fromStdString(path.string()));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

bool MakeSelfSignedCertificate(const std::filesystem::path& directory, TestCertificate* certificate,
                               std::string* error) {
  // Both paths are set before any step can fail, so after a false return they may name files that
  // do not exist.
  certificate->certificate = directory / "certificate.pem";
  certificate->key = directory / "key.pem";
  QProcess openssl;
  // openssl explains its failures on standard error; merging the channels lets the single
  // readAll() below pick that up.
  openssl.setProcessChannelMode(QProcess::MergedChannels);
  openssl.start(
      QStringLiteral("openssl"),
      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
       QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
       QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
       QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
       QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"), QStringLiteral("-keyout"),
       QString::fromStdString(certificate->key.string()), QStringLiteral("-out"),
       QString::fromStdString(certificate->certificate.string())});
  if (!openssl.waitForStarted(kOpensslWaitMs)) {
    *error = "cannot run openssl: " + openssl.errorString().toStdString();
    return false;
  }
  // The exit code means something only after a normal exit, so the status is tested first.
  // Starting and finishing each have their own 30 second limit.
  if (!openssl.waitForFinished(kOpensslWaitMs) || openssl.exitStatus() != QProcess::NormalExit ||
      openssl.exitCode() != 0) {
    *error = "openssl failed: " + openssl.readAll().toStdString();
    return false;
  }
  return true;
}

LocalTlsServer::LocalTlsServer(const TestCertificate& certificate, std::string greeting)
    : certificate_(ReadFile(certificate.certificate), QSsl::Pem),
      key_(ReadFile(certificate.key), QSsl::Ec, QSsl::Pem),
      greeting_(std::move(greeting)) {}

bool LocalTlsServer::Start() {
  if (certificate_.isNull() || key_.isNull()) return false;
  // Port 0 lets the system pick a free port; clients learn it from serverPort().
  return listen(QHostAddress::LocalHost, 0);
}

// Takes the raw descriptor in place of QTcpServer's own handling, so the connection never joins
// the pending queue and nextPendingConnection() does not return it.
void LocalTlsServer::incomingConnection(qintptr descriptor) {
  auto* socket = new QSslSocket(this);
  if (!socket->setSocketDescriptor(descriptor)) {
    delete socket;
    return;
  }
  socket->setLocalCertificate(certificate_);
  socket->setPrivateKey(key_);
  QObject::connect(socket, &QSslSocket::encrypted, socket, [this, socket] {
    ++encrypted_count_;
    socket->write(greeting_.data(), static_cast<qint64>(greeting_.size()));
  });
  QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
    const QByteArray data = socket->readAll();
    received_.append(data.constData(), static_cast<std::size_t>(data.size()));
  });
  QObject::connect(socket, &QSslSocket::errorOccurred, socket, [this, socket] {
    // Errors after the handshake, such as a client closing its connection, are not failed
    // handshakes and are left out.
    if (!socket->isEncrypted()) ++failed_count_;
  });
  // The signal comes from the socket itself, so its deletion is put off until control is back in
  // the event loop.
  QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
  // Comes last, so that the certificate, the key and all handlers are in place before the
  // handshake begins.
  socket->startServerEncryption();
}

}  // namespace vesk::testing
