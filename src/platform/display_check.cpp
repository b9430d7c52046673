// Finding out whether a window can be shown.
#include "platform/display_check.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool Invisible(std::string_view platform) {
  return platform == "offscreen" || platform == "minimal" || platform == "minimalegl";
}

bool X11Reachable() {
  if (Environment("DISPLAY").empty()) return false;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool reachable = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return reachable;
}

bool WaylandReachable() {
  std::string name = Environment("WAYLAND_DISPLAY");
  if (name.empty()) name = "wayland-0";
  std::string path = name;
  if (name.front() != '/') {
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    if (runtime.empty()) return false;
    path = runtime + "/" + name;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (descriptor < 0) return false;
  const bool reachable =
      ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(descriptor);
  return reachable;
}

// The platforms Qt tries, in order, the first that starts being used.
std::vector<std::string> Candidates() {
  std::string list = Environment("QT_QPA_PLATFORM");
  if (list.empty()) {
    const std::string session = Environment("XDG_SESSION_TYPE");
    list = session == "wayland" ? "wayland;xcb" : "xcb";
  }
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    std::string name = list.substr(start, end - start);
    name = name.substr(0, name.find(':'));  // "xcb:option" names xcb
    if (!name.empty()) names.push_back(name);
    start = end + 1;
  }
  return names;
}

}  // namespace

bool DisplayAvailable() {
  if (QCoreApplication::instance() != nullptr) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return false;
    return !Invisible(QGuiApplication::platformName().toStdString());
  }
  return PlatformShowsWindows();
}

bool PlatformShowsWindows() {
  for (const std::string& name : Candidates()) {
    if (Invisible(name)) return false;
    if (name == "xcb") {
      if (X11Reachable()) return true;
    } else if (name.starts_with("wayland")) {
      if (WaylandReachable()) return true;
    } else {
      return true;
    }
  }
  return false;
}

}  // namespace vesk
