#include "proxy/web_server.h"

#include <QAbstractHttpServer>
#include <QAbstractSocket>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <utility>

#include "proxy/capture_feed.h"
#include "proxy/settings_page.h"
#include "proxy/tcp_listen.h"
#include "proxy/web_access.h"

// The page's files are compiled into this static library, where nothing
// else would make the linker keep them.
static void InitWebPageResources() { Q_INIT_RESOURCE(web_page); }

namespace vesk {
namespace {

using Status = QHttpServerResponder::StatusCode;

// A page that reconnects waits this long first (the browser's own is 3 s).
constexpr char kRetryEvent[] = "retry: 1000\n\n";
// The kernel's share of a page's backlog, kept small so that the low water
// above it is what decides.
constexpr int kPageSendBuffer = 64 * 1024;

struct StaticFile {
  const char* path;
  const char* resource;
  const char* type;
};

// The page's files, compiled in as Qt resources.
constexpr StaticFile kStaticFiles[] = {
    {"/", ":/vesk/web/index.html", "text/html; charset=utf-8"},
    {"/settings", ":/vesk/web/settings.html", "text/html; charset=utf-8"},
    {"/page.js", ":/vesk/web/page.js", "text/javascript; charset=utf-8"},
    {"/settings.js", ":/vesk/web/settings.js", "text/javascript; charset=utf-8"},
    {"/style.css", ":/vesk/web/style.css", "text/css; charset=utf-8"},
};

std::string PeerName(const QTcpSocket& socket) {
  return FormatListenAddress({socket.peerAddress().toString().toStdString(), socket.peerPort()});
}

QByteArray ResourceBytes(const char* resource) {
  QFile file(QString::fromLatin1(resource));
  // Compiled in: it cannot be missing from a program that was built.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace

// The HTTP server itself: Qt HTTP Server reads the requests; every one of
// them comes here, none is answered by a route of its own.
class WebServer::Front final : public QAbstractHttpServer {
 public:
  explicit Front(WebServer& owner) : owner_(owner) {}

  static QHttpServerResponder Responder(const QHttpServerRequest& request, QTcpSocket* socket) {
    return makeResponder(request, socket);
  }

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
    owner_.Handle(request, socket);
    return true;
  }
  void missingHandler(const QHttpServerRequest& /*request*/, QTcpSocket* /*socket*/) override {}

 private:
  WebServer& owner_;
};

struct WebServer::Page {
  QTcpSocket* socket = nullptr;
  QHttpServerResponder responder;
  std::uint64_t next = 0;  // the number of the next message it needs
  QMetaObject::Connection written;
};

WebServer::WebServer(CaptureFeed& feed, SettingsPage* settings, std::optional<std::string> token,
                     std::function<void(const std::string&)> note)
    : feed_(feed),
      settings_(settings),
      token_(std::move(token)),
      note_(std::move(note)),
      front_(std::make_unique<Front>(*this)),
      sessions_told_(feed.sessions_version()) {
  InitWebPageResources();
  feed_.SetChangeListener([this] { FeedAll(); });
}

WebServer::~WebServer() {
  feed_.SetChangeListener({});
  // The sockets are the front's and go with it; none may call back into
  // this half-destroyed object.
  for (const std::unique_ptr<Page>& page : pages_) QObject::disconnect(page->written);
  pages_.clear();
  front_.reset();
}

bool WebServer::Listen(const ListenAddress& address, QString* error) {
  auto server = std::make_unique<QTcpServer>();
  if (!ListenOn(*server, address, error)) return false;
  front_->bind(server.release());  // the front takes it over
  return true;
}

quint16 WebServer::serverPort() const {
  const QList<QTcpServer*> servers = front_->servers();
  return servers.isEmpty() ? 0 : servers.front()->serverPort();
}

void WebServer::Handle(const QHttpServerRequest& request, QTcpSocket* socket) {
  const QByteArray host = request.value("host");
  const QByteArray cookies = request.value("cookie");
  const std::string query_token = request.query().queryItemValue("token").toStdString();
  const RequestCredentials credentials{std::string_view(host.constData(), host.size()), query_token,
                                       std::string_view(cookies.constData(), cookies.size())};
  QHttpServerResponder responder = Front::Responder(request, socket);
  if (!RequestAllowed(token_, credentials)) {
    responder.write("forbidden\n", "text/plain", Status::Forbidden);
    return;
  }
  const QString path = request.url().path();
  if (path == "/events") {
    if (request.method() != QHttpServerRequest::Method::Get) {
      responder.write(Status::MethodNotAllowed);
      return;
    }
    OpenFeed(request, socket);
    return;
  }
  if (path == "/settings.json") {
    AnswerSettings(request, socket);
    return;
  }
  for (const StaticFile& file : kStaticFiles) {
    if (path != QLatin1String(file.path)) continue;
    if (request.method() != QHttpServerRequest::Method::Get) {
      responder.write(Status::MethodNotAllowed);
      return;
    }
    const QByteArray body = ResourceBytes(file.resource);
    responder.writeStatusLine(Status::Ok);
    responder.writeHeader("Content-Type", file.type);
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    responder.writeHeader("Cache-Control", "no-store");
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    responder.writeHeader("Referrer-Policy", "no-referrer");
    // The page's first answer sets the cookie that carries the token on,
    // so that its own requests need not name it.
    if (token_) {
      responder.writeHeader(
          "Set-Cookie",
          QByteArray(kTokenCookie.data(), static_cast<qsizetype>(kTokenCookie.size())) + "=" +
              QByteArray::fromStdString(*token_) + "; Path=/; HttpOnly; SameSite=Strict");
    }
    responder.writeBody(body);
    return;
  }
  responder.write("not found\n", "text/plain", Status::NotFound);
}

void WebServer::AnswerSettings(const QHttpServerRequest& request, QTcpSocket* socket) {
  QHttpServerResponder responder = Front::Responder(request, socket);
  if (settings_ == nullptr) {
    responder.write("no settings page\n", "text/plain", Status::NotFound);
    return;
  }
  SettingsPage::Answer answer;
  if (request.method() == QHttpServerRequest::Method::Get) {
    answer = settings_->Get();
  } else if (request.method() == QHttpServerRequest::Method::Post) {
    // Only the page's own script sends JSON: a form of another site cannot
    // without the browser asking first, which is never allowed.
    if (!request.value("content-type").startsWith("application/json")) {
      responder.write("JSON only\n", "text/plain", Status::UnsupportedMediaType);
      return;
    }
    const QByteArray origin = request.value("origin");
    if (!origin.isEmpty() && origin != "http://" + request.value("host")) {
      responder.write("forbidden\n", "text/plain", Status::Forbidden);
      return;
    }
    const QByteArray body = request.body();
    answer = settings_->Post(std::string_view(body.constData(), body.size()));
  } else {
    responder.write(Status::MethodNotAllowed);
    return;
  }
  responder.write(QByteArray::fromStdString(answer.body),
                  {{"Content-Type", "application/json"}, {"Cache-Control", "no-store"}},
                  static_cast<Status>(answer.status));
}

void WebServer::OpenFeed(const QHttpServerRequest& request, QTcpSocket* socket) {
  QHttpServerResponder responder = Front::Responder(request, socket);
  if (pages_.size() >= kMostPages) {
    responder.write("too many pages follow the feed\n", "text/plain", Status::ServiceUnavailable);
    return;
  }
  socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kPageSendBuffer);
  responder.writeStatusLine(Status::Ok);
  responder.writeHeaders({{"Content-Type", "text/event-stream"},
                          {"Cache-Control", "no-store"},
                          {"X-Accel-Buffering", "no"}});
  const std::string hello = kRetryEvent + feed_.HelloEvent();
  responder.writeBody(hello.data(), static_cast<qint64>(hello.size()));

  // A page that comes back goes on after the last line it had, or from the
  // oldest kept when that has gone.
  const std::uint64_t resume = feed_.ResumeAfter(request.value("last-event-id").toStdString());
  auto page = std::make_unique<Page>(Page{socket, std::move(responder), 0, {}});
  page->next = std::max(resume + 1, feed_.first_kept());
  Page* raw = page.get();
  pages_.push_back(std::move(page));
  raw->written =
      QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, raw] { Feed(*raw); });
  QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] { Forget(socket); });
  QObject::connect(socket, &QObject::destroyed, front_.get(), [this, socket] { Forget(socket); });
  Feed(*raw);
}

void WebServer::Forget(QTcpSocket* socket) {
  pages_.remove_if([socket](const std::unique_ptr<Page>& page) {
    if (page->socket != socket) return false;
    QObject::disconnect(page->written);
    return true;
  });
}

bool WebServer::Feed(Page& page) {
  if (page.next < feed_.first_kept()) {
    // The lines it needs are gone: it cannot catch up, and is let go as a
    // capture window viewer is; the browser comes back with the recent ones.
    QTcpSocket* socket = page.socket;
    note_("web page " + PeerName(*socket) + " fell too far behind and is disconnected");
    Forget(socket);
    socket->abort();
    return false;
  }
  while (page.next < feed_.next_number() && page.socket->bytesToWrite() < kPageLowWater) {
    const std::string& event = feed_.message(page.next).event;
    page.responder.writeBody(event.data(), static_cast<qint64>(event.size()));
    ++page.next;
  }
  return true;
}

void WebServer::FeedAll() {
  const bool sessions_changed = feed_.sessions_version() != sessions_told_;
  sessions_told_ = feed_.sessions_version();
  const std::string sessions = sessions_changed ? feed_.SessionsEvent() : std::string();
  for (auto it = pages_.begin(); it != pages_.end();) {
    Page& page = **it++;  // Feed may forget it
    if (sessions_changed) {
      page.responder.writeBody(sessions.data(), static_cast<qint64>(sessions.size()));
    }
    Feed(page);
  }
}

std::string WebPageAddress(const ListenAddress& address, const std::optional<std::string>& token) {
  std::string page = "http://" + FormatListenAddress(address) + "/";
  if (token) page += "?token=" + *token;
  return page;
}

}  // namespace vesk
