/*
 * Turns the host into a single address to bind, looking up only names that are neither "localhost"
 * nor a literal address, and reads the bound address back from the server.
 */
#include "proxy/tcp_listen.h"

#include <QHostAddress>
#include <QHostInfo>

namespace vesk {

bool ListenOn(QTcpServer& server, const ListenAddress& address, QString* error) {
  const QString host = QString::fromStdString(address.host);
  const QString where = QString::fromStdString(FormatListenAddress(address));
  QHostAddress bind_address;
  if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) {
    bind_address = QHostAddress(QHostAddress::LocalHost);
  } else if (!bind_address.setAddress(host)) {
    // Blocks the calling thread until the lookup ends.
    const QHostInfo info = QHostInfo::fromName(host);
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
      *error = QStringLiteral("cannot listen on %1: %2").arg(where, info.errorString());
      return false;
    }
    // A name with several addresses is bound on the first alone.
    bind_address = info.addresses().front();
  }
  if (!server.listen(bind_address, address.port)) {
    *error = QStringLiteral("cannot listen on %1: %2").arg(where, server.errorString());
    return false;
  }
  return true;
}

ListenAddress ListeningAddress(const QTcpServer& server) {
  return {server.serverAddress().toString().toStdString(), server.serverPort()};
}

}  // namespace vesk
