/*
 * Plays the game's side of a benchmark over loopback TCP and holds the socket helpers that clients
 * and relays use. The constructor prepares the bursts, then starts an accepting thread; each
 * accepted connection keeps the mode set at that moment and gets its own thread, which sends by
 * that mode and then reads until the peer closes. Serving threads read the bulk text without a
 * lock, so it must be set before a bulk client connects.
 */
#include "bench/loopback_game.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "bench/game_output_generator.h"

namespace vesk::bench {
namespace {

constexpr auto kBusyInterval = std::chrono::milliseconds(5);

// A send may take only part of the data, so the loop goes on from the rest. MSG_NOSIGNAL turns a
// write to a closed peer into an error return instead of SIGPIPE.
bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// With Nagle's algorithm on, a small write could wait for the acknowledgement of earlier data, and
// that wait would count as latency.
void NoDelay(int fd) {
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

}  // namespace

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

void Die(const std::string& message) {
  std::fprintf(stderr, "vesk_proxy_bench: %s\n", message.c_str());
  std::exit(1);
}

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

int ConnectTo(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = Loopback(port);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  NoDelay(fd);
  return fd;
}

// Binding port 0 lets the kernel choose; the socket is closed again so that a child process can
// listen on that port.
std::uint16_t FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    Die("no free port");
  }
  ::close(fd);
  return ntohs(address.sin_port);
}

LoopbackGame::LoopbackGame() {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int one = 1;
  ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listen_fd_, 256) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    Die("the game cannot listen");
  }
  port_ = ntohs(address.sin_port);
  // Ordinary game output, which the busy connections send between probes.
  GameOutputGenerator generator(7);
  for (int i = 0; i < 256; ++i) {
    std::string burst;
    generator.AppendBurst(burst);
    bursts_.push_back(std::move(burst));
  }
  // Started last, since the serving threads read bursts_ without a lock.
  acceptor_ = std::thread([this] { Accept(); });
}

LoopbackGame::~LoopbackGame() {
  busy_stop_ = true;
  ::shutdown(listen_fd_, SHUT_RDWR);
  // Joined first, so that connections_ can no longer grow while it is walked.
  acceptor_.join();
  for (std::thread& connection : connections_) connection.join();
  ::close(listen_fd_);
}

void LoopbackGame::Accept() {
  for (;;) {
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    NoDelay(fd);
    const GameMode mode = mode_;
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.emplace_back([this, fd, mode] { Serve(fd, mode); });
  }
}

void LoopbackGame::Serve(int fd, GameMode mode) {
  if (mode == GameMode::Idle) {
    const std::string welcome = "Welcome to Korvath.\r\nBy what name do you wish to be known? ";
    SendAll(fd, welcome.data(), welcome.size());
  } else if (mode == GameMode::Bulk) {
    SendAll(fd, bulk_.data(), bulk_.size());
    ::shutdown(fd, SHUT_WR);
  } else {
    SendBusy(fd);
    ::shutdown(fd, SHUT_WR);
  }
  // Reads until the peer closes: closing with unread input could reset the connection and lose
  // output still on its way.
  char sink[4096];
  while (::recv(fd, sink, sizeof sink, 0) > 0) {
  }
  ::close(fd);
}

// A burst of game output ending in a prompt, then a probe line and a prompt
// in the same write, as a game sends a line and its prompt.
void LoopbackGame::SendBusy(int fd) {
  std::size_t next = static_cast<std::size_t>(fd) % bursts_.size();
  auto due = Clock::now();
  std::string chunk;
  while (!busy_stop_) {
    std::this_thread::sleep_until(due);
    // Counted from the last due time, not from now, so a late wake-up does not shift the schedule.
    // After a blocked send, overdue bursts follow without sleeping.
    due += kBusyInterval;
    chunk = bursts_[next];
    next = (next + 1) % bursts_.size();
    chunk += "\r\n";
    chunk += kProbe;
    chunk += std::to_string(NowNs());
    chunk += "\r\n> ";
    if (!SendAll(fd, chunk.data(), chunk.size())) return;
  }
}

}  // namespace vesk::bench
