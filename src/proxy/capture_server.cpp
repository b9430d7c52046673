#include "proxy/capture_server.h"

#include <QAbstractSocket>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "proxy/accept_retry.h"
#include "proxy/tcp_listen.h"

namespace vesk {
namespace {

// What a viewer may send (it has nothing to say) is read in small pieces and
// discarded.
constexpr qint64 kViewerReadBuffer = 4096;
// The kernel's share of a viewer's backlog, kept small so that the backlog
// above is what decides.
constexpr int kViewerSendBuffer = 64 * 1024;
// How long a dropped viewer has to take its last line before it is cut off.
constexpr int kDropGraceMs = 2000;

constexpr char kDroppedLine[] = "vesk: this viewer fell too far behind and is disconnected\r\n";

void NoteToStandardError(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

std::string PeerName(const QTcpSocket& socket) {
  return FormatListenAddress({socket.peerAddress().toString().toStdString(), socket.peerPort()});
}

}  // namespace

CaptureServer::CaptureServer(std::function<void(const std::string&)> note)
    : note_(note ? std::move(note) : NoteToStandardError) {
  QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { Accept(); });
  RetryFailedAccepts(server_, [this](const std::string& line) { note_(line); });
}

CaptureServer::~CaptureServer() {
  // The viewers, dropped ones included, are the server's children and go with
  // it; none of them may call back into this half-destroyed object.
  for (QTcpSocket* viewer : server_.findChildren<QTcpSocket*>()) {
    QObject::disconnect(viewer, nullptr, nullptr, nullptr);
  }
}

bool CaptureServer::Listen(const ListenAddress& address, QString* error) {
  return ListenOn(server_, address, error);
}

void CaptureServer::Accept() {
  while (QTcpSocket* viewer = server_.nextPendingConnection()) {
    viewer->setReadBufferSize(kViewerReadBuffer);
    if (viewers_.size() >= kMaxViewers) {
      // Told once for a run of them, so that a flood of viewers does not
      // flood the console too.
      if (refused_++ == 0) {
        note_("viewer " + PeerName(*viewer) + " refused: " + std::to_string(kMaxViewers) +
              " viewers are connected, the most it takes");
      }
      SendLastLine(viewer, "vesk: the capture window has " + std::to_string(kMaxViewers) +
                               " viewers already; try again later\r\n");
      continue;
    }
    if (refused_ > 1) note_(std::to_string(refused_) + " viewers in all were refused");
    refused_ = 0;
    viewer->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kViewerSendBuffer);
    QObject::connect(viewer, &QTcpSocket::readyRead, viewer,
                     [viewer] { viewer->skip(viewer->bytesAvailable()); });
    QObject::connect(viewer, &QTcpSocket::disconnected, viewer, [this, viewer] { Forget(viewer); });
    viewers_.push_back(viewer);
    const std::string_view recent = Recent();
    viewer->write(recent.data(), static_cast<qint64>(recent.size()));
  }
}

void CaptureServer::Forget(QTcpSocket* viewer) {
  viewers_.erase(std::remove(viewers_.begin(), viewers_.end(), viewer), viewers_.end());
  viewer->deleteLater();
}

void CaptureServer::Drop(QTcpSocket* viewer) {
  note_("vesk: capture window viewer " + PeerName(*viewer) + " dropped: more than " +
        std::to_string(kViewerBacklogBytes) + " bytes were waiting for it");
  viewers_.erase(std::remove(viewers_.begin(), viewers_.end(), viewer), viewers_.end());
  QObject::disconnect(viewer, &QTcpSocket::disconnected, nullptr, nullptr);
  SendLastLine(viewer, kDroppedLine);
}

void CaptureServer::SendLastLine(QTcpSocket* viewer, std::string_view line) {
  QObject::connect(viewer, &QTcpSocket::disconnected, viewer, &QObject::deleteLater);
  viewer->write(line.data(), static_cast<qint64>(line.size()));
  viewer->disconnectFromHost();
  if (viewer->state() != QAbstractSocket::UnconnectedState) {
    QTimer::singleShot(kDropGraceMs, viewer, [viewer] {
      viewer->abort();
      viewer->deleteLater();
    });
  }
}

void CaptureServer::Broadcast(const std::string& text) {
  if (text.empty()) return;
  // Copied first: dropping a viewer changes the list.
  const std::vector<QTcpSocket*> viewers = viewers_;
  for (QTcpSocket* viewer : viewers) {
    if (static_cast<std::size_t>(viewer->bytesToWrite()) + text.size() > kViewerBacklogBytes) {
      Drop(viewer);
    } else {
      viewer->write(text.data(), static_cast<qint64>(text.size()));
    }
  }
  shown_ += text;
  if (shown_.size() >= 2 * kRecentBytes) {
    const std::string_view recent = Recent();
    const std::size_t start = shown_.size() - recent.size();
    shown_starts_line_ = shown_[start - 1] == '\n';
    shown_.erase(0, start);
  }
}

std::string_view CaptureServer::Recent() const {
  const std::string_view shown(shown_);
  if (shown.size() <= kRecentBytes && shown_starts_line_) return shown;
  const std::size_t earliest = shown.size() > kRecentBytes ? shown.size() - kRecentBytes : 0;
  if (earliest > 0 && shown[earliest - 1] == '\n') return shown.substr(earliest);
  const std::size_t line_end = shown.find('\n', earliest);
  if (line_end == std::string_view::npos || line_end + 1 == shown.size()) {
    // One line longer than the recent text: its end is all there is to give.
    return shown.substr(earliest);
  }
  return shown.substr(line_end + 1);
}

}  // namespace vesk
