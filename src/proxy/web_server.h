// The capture window as a web page, on Qt HTTP Server: the page and its
// script and style (compiled into the program), the live feed of captured
// lines as server-sent events, and the profile's settings form. Every
// request must pass the access rule (web_access.h), or is refused with 403.
//
// A page's feed starts with the recent lines and goes on with live ones;
// one that comes back after losing its connection (the browser reconnects
// by itself) goes on after the last line it had. What waits to be sent to a
// page is bounded: more lines are written to it only while less than
// kPageLowWater waits, and a page so slow or stalled that the lines it
// still needs have left the backlog is disconnected, with a note, as a
// capture window viewer is. The game never waits for a page. Lives in the
// Qt event loop of the thread that made it.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "proxy/listen_address.h"

class QHttpServerRequest;
class QTcpSocket;

namespace vesk {

class CaptureFeed;
class SettingsPage;

class WebServer {
 public:
  // Lines are written to a page while less than this waits to be sent to it.
  static constexpr std::int64_t kPageLowWater = std::int64_t{64} * 1024;
  // The most pages that follow the feed at once; more are answered 503.
  static constexpr std::size_t kMostPages = 32;

  // `feed` and `settings` (nullptr for no settings page) must outlive this
  // object. With `token`, every request must carry it (see web_access.h).
  // `note` receives one line (without line end) about each page dropped.
  WebServer(CaptureFeed& feed, SettingsPage* settings, std::optional<std::string> token,
            std::function<void(const std::string&)> note);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Starts listening. On failure returns false and sets `*error`.
  bool Listen(const ListenAddress& address, QString* error);
  quint16 serverPort() const;

  // How many pages follow the feed now.
  std::size_t page_count() const { return pages_.size(); }

 private:
  class Front;
  struct Page;

  void Handle(const QHttpServerRequest& request, QTcpSocket* socket);
  void OpenFeed(const QHttpServerRequest& request, QTcpSocket* socket);
  void AnswerSettings(const QHttpServerRequest& request, QTcpSocket* socket);
  void Forget(QTcpSocket* socket);
  // Writes what `page` still needs, up to the low water; false when the
  // page fell behind the backlog and was dropped.
  bool Feed(Page& page);
  void FeedAll();

  CaptureFeed& feed_;
  SettingsPage* settings_;
  std::optional<std::string> token_;
  std::function<void(const std::string&)> note_;
  std::unique_ptr<Front> front_;
  std::list<std::unique_ptr<Page>> pages_;
  std::uint64_t sessions_told_ = 0;
};

// The page's address as the start line names it: with the token in its
// query when there is one.
std::string WebPageAddress(const ListenAddress& address, const std::optional<std::string>& token);

}  // namespace vesk
