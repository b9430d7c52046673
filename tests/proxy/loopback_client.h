// A test's end of a loopback connection: a Qt socket that collects all it
// receives, or a plain one that reads only when told; waits always bounded.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vesk::testing {

// Every wait in these tests ends after this long at most, met or not.
constexpr int kWaitMs = 10000;

// Runs the event loop until `condition` holds or `timeout_ms` have passed;
// returns whether it holds.
inline bool WaitFor(const std::function<bool()>& condition, int timeout_ms = kWaitMs) {
  QElapsedTimer clock;
  clock.start();
  // Wakes the loop often enough to see conditions that no event announces.
  QTimer wake;
  wake.start(5);
  while (!condition()) {
    if (clock.hasExpired(timeout_ms)) return condition();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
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

// A client that connects and reads nothing: a plain socket with a small
// receive buffer, which the test drains only when it wants to.
class SilentClient {
 public:
  explicit SilentClient(quint16 port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int small = 4096;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~SilentClient() { Close(); }

  bool connected() const { return connected_; }

  // Ends what it sends, as nc does at the end of its input; it still reads.
  void ShutdownSending() { ::shutdown(fd_, SHUT_WR); }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  // Sends what the kernel takes of `bytes` now, without waiting; how much.
  std::size_t SendSome(std::string_view bytes) {
    const ssize_t put = ::send(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    return put > 0 ? static_cast<std::size_t>(put) : 0;
  }

  // Reads until the other end closes, letting the server run meanwhile.
  bool DrainUntilClosed(std::string* received) {
    return WaitFor([&] { return Drain(received); });
  }

  // Reads until `bytes` have been received in all, letting the server run.
  bool DrainUntil(std::string* received, std::size_t bytes) {
    return WaitFor([&] {
      Drain(received);
      return received->size() >= bytes;
    });
  }

  // Takes what has arrived; true when the other end has closed.
  bool Drain(std::string* received) {
    char buffer[65536];
    for (;;) {
      const ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got <= 0) return got == 0;
      received->append(buffer, static_cast<std::size_t>(got));
    }
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

}  // namespace vesk::testing
