// A test's end of a loopback connection: a Qt socket that collects all it
// receives, and waits that are always bounded.
#pragma once

#include <QTcpSocket>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <string>

namespace vesk::testing {

// Every wait in these tests ends after this long at most, met or not.
constexpr int kWaitMs = 10000;

inline bool WaitFor(const std::function<bool()>& condition, int timeout_ms = kWaitMs) {
  return QTest::qWaitFor(condition, timeout_ms);
}

class LoopbackClient {
 public:
  explicit LoopbackClient(quint16 port) {
    QObject::connect(&socket_, &QTcpSocket::readyRead, &socket_, [this] {
      const QByteArray data = socket_.readAll();
      received_.append(data.constData(), static_cast<std::size_t>(data.size()));
    });
    QObject::connect(&socket_, &QTcpSocket::disconnected, &socket_, [this] { closed_ = true; });
    socket_.connectToHost(QStringLiteral("127.0.0.1"), port);
  }

  bool WaitConnected() {
    return WaitFor([this] { return socket_.state() == QAbstractSocket::ConnectedState; });
  }
  bool WaitReceived(std::size_t bytes) {
    return WaitFor([this, bytes] { return received_.size() >= bytes; });
  }
  bool WaitClosed() {
    return WaitFor([this] { return closed_; });
  }
  void Send(const std::string& text) {
    socket_.write(text.data(), static_cast<qint64>(text.size()));
  }
  void Close() { socket_.disconnectFromHost(); }

  const std::string& received() const { return received_; }
  bool closed() const { return closed_; }
  QTcpSocket& socket() { return socket_; }

 private:
  QTcpSocket socket_;
  std::string received_;
  bool closed_ = false;
};

}  // namespace vesk::testing
