// A client's TCP connection, read and written on its descriptor with Qt's
// socket notifiers. Runs on the thread of the Qt event loop.
//
// QTcpSocket does not do for a client: it closes both ways as soon as it
// reads the end of the peer's stream, so a client that only shuts its sending
// side (nc at the end of its input) could not be sent the game's answer to
// its last line; and while it is not read it cannot tell that its peer has
// gone. Here the end of the client's stream is one fact (`read_ended`) and
// whether it can still be sent to another (`writable`), and a peer that
// resets the connection is seen while nothing is read.
#pragma once

#include <QSocketNotifier>
#include <QTimer>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vesk {

class ClientSocket {
 public:
  // Takes `descriptor`, a connected TCP socket (made non-blocking here), or
  // -1 for a connection already closed; `early` is what was read from it
  // before, read first. Reads up to `buffer_size` bytes ahead of the owner;
  // then the peer is held back by TCP. `activity` is called, never from
  // inside a call of the owner's, whenever something was read, sent, or
  // the connection's state changed.
  ClientSocket(int descriptor, std::string early, std::size_t buffer_size,
               std::function<void()> activity);
  ~ClientSocket();
  ClientSocket(const ClientSocket&) = delete;
  ClientSocket& operator=(const ClientSocket&) = delete;

  // What has been read and not yet taken.
  std::size_t bytes_available() const { return read_end_ - read_start_; }
  std::string_view Peek() const { return {read_buffer_.get() + read_start_, bytes_available()}; }
  // Takes up to `most` bytes into `into`; how many.
  std::size_t Read(char* into, std::size_t most);
  // Whether the client will send nothing more: it shut its sending side,
  // reset the connection, or the connection is closed.
  bool read_ended() const { return read_ended_ || descriptor_ < 0; }

  // Whether the client can still be sent to.
  bool writable() const { return descriptor_ >= 0 && !closing_; }
  // Sends `bytes`, what the kernel does not take now later, in order. Does
  // nothing unless writable.
  void Write(std::string_view bytes);
  std::size_t bytes_to_write() const { return write_.size() - write_start_; }

  // `probe` is bytes the client ignores (a telnet no-op) that the host of a
  // client that has closed answers with a reset, so that a client that has
  // gone is told from one that goes on reading. It is sent when the client's
  // stream ends (a close and a shut sending side look the same until then),
  // and every `after_ms` while the client is held back (it sent more than is
  // taken) with nothing else sent to it: else a client that left while held
  // back would be seen to have gone only once all it sent had been taken.
  void SetProbe(std::string probe, int after_ms);

  // Closes once what is queued has been sent, or after `grace_ms` at most.
  void Close(int grace_ms);
  // Closes now; what is queued is dropped.
  void Abort();
  // Whether the descriptor is closed.
  bool closed() const { return descriptor_ < 0; }

 private:
  void OnReadable();
  void OnWritable();
  // Whether there is room to read into without moving more than was taken.
  bool can_read() const;
  // Sends from the queue what the kernel takes; false when the connection failed.
  bool SendQueued();
  // The connection reset or failed: closed now, what was read kept.
  void CloseDescriptor();
  // Turns the notifiers and the watch on and off for the state now.
  void Watch();
  void OnWatch();
  // Calls `activity_` once control is back in the event loop.
  void NotifyLater();

  int descriptor_ = -1;
  std::size_t capacity_;
  std::function<void()> activity_;
  std::unique_ptr<QSocketNotifier> read_notifier_;
  std::unique_ptr<QSocketNotifier> write_notifier_;
  // Unread bytes are [read_start_, read_end_); they are moved to the front
  // only once half the buffer has been taken, so each byte moves once at most.
  std::unique_ptr<char[]> read_buffer_;
  std::size_t read_start_ = 0;
  std::size_t read_end_ = 0;
  // Queued bytes are write_[write_start_, end), dropped from the front likewise.
  std::string write_;
  std::size_t write_start_ = 0;
  bool read_ended_ = false;
  bool closing_ = false;
  // While the client is held back or has ended its stream, no notifier looks
  // at it: this looks for a reset and sends the probe.
  QTimer watch_;
  std::string probe_;
  int probe_after_ms_ = 0;
  int held_ms_ = 0;
  bool sent_while_held_ = false;
  QTimer close_grace_;
  QTimer notify_;
};

}  // namespace vesk
