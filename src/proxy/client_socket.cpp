/*
 * Moves bytes between a non-blocking descriptor and two buffers, one for each direction, as the Qt
 * notifiers report it ready. After each step that changes room, queue or state, Watch settles
 * which notifiers run and whether the timer looks instead. CloseDescriptor ends the connection but
 * keeps unread bytes for the owner to take. The event handlers call `activity_` as their last act;
 * changes made inside an owner's call go through NotifyLater.
 */
#include "proxy/client_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vesk {
namespace {

// How often a client that no notifier looks at is looked at, and how soon
// after its stream ended (when the probe's reset from a host that has closed
// comes at once over loopback, and within a round trip otherwise).
constexpr int kWatchMs = 500;
constexpr int kFirstLookMs = 10;

// EINTR belongs here because the notifier stays on and fires again while the descriptor is ready.
bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace

// `early` must fit whole: 6000 early bytes with a `buffer_size` of 4096 give a capacity of 6000,
// full from the start, and reading waits until half is taken.
ClientSocket::ClientSocket(int descriptor, std::string early, std::size_t buffer_size,
                           std::function<void()> activity)
    : descriptor_(descriptor),
      capacity_(std::max(buffer_size, early.size())),
      activity_(std::move(activity)),
      read_buffer_(std::make_unique_for_overwrite<char[]>(capacity_)),
      read_end_(early.size()) {
  std::memcpy(read_buffer_.get(), early.data(), early.size());
  notify_.setSingleShot(true);
  QObject::connect(&notify_, &QTimer::timeout, [this] { activity_(); });
  close_grace_.setSingleShot(true);
  QObject::connect(&close_grace_, &QTimer::timeout, [this] { Abort(); });
  watch_.setInterval(kWatchMs);
  QObject::connect(&watch_, &QTimer::timeout, [this] { OnWatch(); });
  if (descriptor_ < 0) {
    read_ended_ = true;
  } else {
    ::fcntl(descriptor_, F_SETFL, ::fcntl(descriptor_, F_GETFL) | O_NONBLOCK);
    read_notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
    QObject::connect(read_notifier_.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
    write_notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Write);
    QObject::connect(write_notifier_.get(), &QSocketNotifier::activated, [this] { OnWritable(); });
  }
  Watch();
  // No notifier fires for bytes already taken off the socket, so the owner hears of them from
  // here.
  if (read_end_ > 0) NotifyLater();
}

ClientSocket::~ClientSocket() {
  // The notifiers go before the descriptor closes, as the system may give its number to another
  // file.
  read_notifier_.reset();
  write_notifier_.reset();
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::size_t ClientSocket::Read(char* into, std::size_t most) {
  const std::size_t count = std::min(most, bytes_available());
  std::memcpy(into, read_buffer_.get() + read_start_, count);
  read_start_ += count;
  if (read_start_ == read_end_) read_start_ = read_end_ = 0;
  // Taking bytes may have made room, which turns reading on again.
  Watch();
  return count;
}

bool ClientSocket::can_read() const {
  // With a full buffer of 100 bytes, 40 taken is not enough; at 50 the other 50 are moved down and
  // 50 are free.
  return read_end_ < capacity_ || read_start_ >= capacity_ / 2;
}

void ClientSocket::OnReadable() {
  if (descriptor_ < 0 || read_ended_ || !can_read()) {
    Watch();
    return;
  }
  if (read_end_ == capacity_) {
    std::memmove(read_buffer_.get(), read_buffer_.get() + read_start_, bytes_available());
    read_end_ -= read_start_;
    read_start_ = 0;
  }
  const ssize_t got = ::recv(descriptor_, read_buffer_.get() + read_end_, capacity_ - read_end_, 0);
  if (got > 0) {
    read_end_ += static_cast<std::size_t>(got);
  } else if (got == 0) {
    read_ended_ = true;
    // Does nothing when no probe is set or Close has been called, as Write checks both.
    Write(probe_);
  } else if (WouldBlock(errno)) {
    return;
  } else {
    CloseDescriptor();
  }
  Watch();
  // Last: the owner may close this socket from here.
  activity_();
}

void ClientSocket::Write(std::string_view bytes) {
  if (!writable() || bytes.empty()) return;
  // The probe sets this too; OnWatch clears it after sending one.
  sent_while_held_ = true;
  if (write_start_ == write_.size()) {
    write_.clear();
    write_start_ = 0;
  } else if (write_start_ > write_.size() / 2) {
    // With 100 bytes held and 60 of them sent, 40 move; with 40 sent, nothing moves yet.
    write_.erase(0, write_start_);
    write_start_ = 0;
  }
  write_.append(bytes);
  if (!SendQueued()) NotifyLater();
  Watch();
}

void ClientSocket::OnWritable() {
  // Compared below, so that a wake-up in which the kernel took nothing does not call the owner.
  const std::size_t before = bytes_to_write();
  const bool ok = SendQueued();
  if (ok && closing_ && bytes_to_write() == 0) CloseDescriptor();
  Watch();
  if (!ok || closed() || bytes_to_write() < before) activity_();
}

// True also covers a full kernel buffer: what is left waits for the write notifier, which the
// callers turn on through Watch.
bool ClientSocket::SendQueued() {
  while (descriptor_ >= 0 && bytes_to_write() > 0) {
    // MSG_NOSIGNAL: a client that has gone is an error here, not SIGPIPE.
    const ssize_t put = ::send(descriptor_, write_.data() + write_start_, bytes_to_write(),
                               MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put < 0) {
      if (WouldBlock(errno)) return true;
      CloseDescriptor();
      return false;
    }
    write_start_ += static_cast<std::size_t>(put);
  }
  return true;
}

void ClientSocket::SetProbe(std::string probe, int after_ms) {
  probe_ = std::move(probe);
  probe_after_ms_ = after_ms;
}

void ClientSocket::Close(int grace_ms) {
  if (descriptor_ < 0 || closing_) return;
  // From here Write refuses, so the queue can only shrink; reading goes on until the descriptor
  // closes.
  closing_ = true;
  if (bytes_to_write() == 0) {
    CloseDescriptor();
    NotifyLater();
  } else {
    close_grace_.start(grace_ms);
  }
  Watch();
}

void ClientSocket::Abort() {
  if (descriptor_ < 0) return;
  CloseDescriptor();
  NotifyLater();
}

void ClientSocket::CloseDescriptor() {
  if (descriptor_ < 0) return;
  // The notifiers may be the callers: they go once control is back in the
  // event loop, off until then.
  for (std::unique_ptr<QSocketNotifier>* notifier : {&read_notifier_, &write_notifier_}) {
    if (*notifier == nullptr) continue;
    (*notifier)->setEnabled(false);
    notifier->release()->deleteLater();
  }
  ::close(descriptor_);
  descriptor_ = -1;
  read_ended_ = true;
  write_.clear();
  write_start_ = 0;
  close_grace_.stop();
}

void ClientSocket::Watch() {
  if (descriptor_ < 0) {
    watch_.stop();
    return;
  }
  const bool reading = !read_ended_ && can_read();
  read_notifier_->setEnabled(reading);
  write_notifier_->setEnabled(bytes_to_write() > 0);
  if (reading) {
    watch_.stop();
  } else if (!watch_.isActive()) {
    // Reset only when the timer starts, so further calls during one hold do not restart the count.
    held_ms_ = 0;
    sent_while_held_ = false;
    watch_.start(read_ended_ ? kFirstLookMs : kWatchMs);
  }
}

void ClientSocket::OnWatch() {
  if (descriptor_ < 0) return;
  if (watch_.interval() != kWatchMs) watch_.setInterval(kWatchMs);
  // A shut sending side alone reports POLLRDHUP, which is not taken as gone; poll reports POLLERR
  // and POLLHUP unasked.
  pollfd looked{descriptor_, POLLRDHUP, 0};
  if (::poll(&looked, 1, 0) == 1 && (looked.revents & (POLLERR | POLLHUP)) != 0) {
    // Reset by the peer, or gone both ways.
    CloseDescriptor();
    Watch();
    activity_();
    return;
  }
  if (read_ended_ || probe_.empty()) return;
  held_ms_ += kWatchMs;
  // Counted in whole looks: an interval of 1200 ms is reached at the third, after 1500 ms.
  if (held_ms_ < probe_after_ms_) return;
  // Bytes sent during the hold, or still queued, stand in for the probe, and a new interval
  // begins.
  if (!sent_while_held_ && bytes_to_write() == 0) {
    Write(probe_);
  }
  held_ms_ = 0;
  sent_while_held_ = false;
}

void ClientSocket::NotifyLater() {
  // Several changes before the event loop runs give one call.
  if (!notify_.isActive()) notify_.start(0);
}

}  // namespace vesk
