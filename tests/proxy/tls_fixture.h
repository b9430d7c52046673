// For tests of TLS to the game: a self-signed certificate for 127.0.0.1 made
// at test time with the openssl program, and a local TLS game server on
// 127.0.0.1 that greets each client and collects what they send.
#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <filesystem>
#include <string>
#include <vector>

namespace vesk::testing {

struct TestCertificate {
  // PEM files: the certificate (also the authority to trust) and its key.
  std::filesystem::path certificate;
  std::filesystem::path key;
};

// Makes a certificate for the name "localhost" and the address 127.0.0.1 in
// `directory`, valid for a day. On failure returns false and says why in
// `*error` (the openssl program missing, or what it printed).
bool MakeSelfSignedCertificate(const std::filesystem::path& directory, TestCertificate* certificate,
                               std::string* error);

// A TLS server on 127.0.0.1 with a free port, as Qt offers none: each
// connection is accepted as a plain socket and then encrypted.
class LocalTlsServer : public QTcpServer {
 public:
  // Sends `greeting` to each client once its connection is encrypted.
  LocalTlsServer(const TestCertificate& certificate, std::string greeting);

  // Listens on 127.0.0.1 with a free port; false when it cannot, or when the
  // certificate or key could not be read.
  bool Start();

  // What all clients sent, in order of arrival.
  const std::string& received() const { return received_; }
  int encrypted_count() const { return encrypted_count_; }
  // Handshakes that failed, for example because the client refused the
  // certificate.
  int failed_count() const { return failed_count_; }

 protected:
  void incomingConnection(qintptr descriptor) override;

 private:
  QSslCertificate certificate_;
  QSslKey key_;
  std::string greeting_;
  std::string received_;
  int encrypted_count_ = 0;
  int failed_count_ = 0;
};

}  // namespace vesk::testing
