// The capture window ("Vesk", one window for all sessions) as a port: every
// viewer connected to it gets the window's text as it is shown; a viewer that
// connects later first gets the recent text. Lives in the Qt event loop of
// the thread that made it.
#pragma once

#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "proxy/listen_address.h"

namespace vesk {

class CaptureServer {
 public:
  // The most recent text that a new viewer gets first.
  static constexpr std::size_t kRecentBytes = std::size_t{64} * 1024;
  // A viewer with more than this waiting to be sent to it is dropped, so that
  // one that reads nothing costs bounded memory and never holds up the game.
  static constexpr std::size_t kViewerBacklogBytes = std::size_t{256} * 1024;
  // The most viewers at once; the next is told so and closed, so that
  // viewers cannot take every descriptor (or the memory of their backlogs).
  static constexpr std::size_t kMaxViewers = 64;

  // `note` receives one line (without line end) about each dropped viewer,
  // the first refused of a run of them, and failed accepts; by default it
  // goes to standard error.
  explicit CaptureServer(std::function<void(const std::string&)> note = {});
  CaptureServer(const CaptureServer&) = delete;
  CaptureServer& operator=(const CaptureServer&) = delete;
  ~CaptureServer();

  // Starts listening. On failure returns false and sets `*error`.
  bool Listen(const ListenAddress& address, QString* error);
  quint16 serverPort() const { return server_.serverPort(); }

  // Sends `text` (what the window shows, as shown: lines end in CR LF) to
  // every viewer and keeps it for later ones.
  void Broadcast(const std::string& text);

  std::size_t viewer_count() const { return viewers_.size(); }

 private:
  void Accept();
  void Forget(QTcpSocket* viewer);
  void Drop(QTcpSocket* viewer);
  // Sends `line` and closes, after a grace at most.
  static void SendLastLine(QTcpSocket* viewer, std::string_view line);
  // The part of what was shown that a new viewer gets: at most kRecentBytes,
  // from the start of a line where one starts within them.
  std::string_view Recent() const;

  std::function<void(const std::string&)> note_;
  QTcpServer server_;
  std::vector<QTcpSocket*> viewers_;
  // What was shown, trimmed from the front only when it has grown to twice
  // the recent text, so that each byte is moved a bounded number of times.
  std::string shown_;
  bool shown_starts_line_ = true;
  std::size_t refused_ = 0;  // since a viewer was last taken
};

}  // namespace vesk
