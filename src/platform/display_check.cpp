// Finding out whether a window can be shown.
#include "platform/display_check.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

namespace {

// Decides whether a new window would be seen, before Qt is asked to open one. With an application
// already running, its platform name settles the answer. Otherwise the environment gives an
// ordered list of platform names, names whose plugin file is in no searched folder are skipped,
// and the rest are tried in turn. X11 and Wayland are probed by a real connection that is closed
// at once. Nothing is cached, so a later call sees a changed environment.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  // Unset and empty variables come out alike, so callers need only test for empty. Building a
  // string from a null pointer would be undefined.
  return value == nullptr ? std::string() : std::string(value);
}

bool Invisible(std::string_view platform) {
  return platform == "offscreen" || platform == "minimal" || platform == "minimalegl";
}

bool X11Reachable() {
  if (Environment("DISPLAY").empty()) return false;
  // xcb_connect returns a connection object even when it fails, so the error is asked for
  // separately and the object must be disconnected in both cases.
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool reachable = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return reachable;
}

bool WaylandReachable() {
  std::string name = Environment("WAYLAND_DISPLAY");
  if (name.empty()) name = "wayland-0";
  std::string path = name;
  // A relative name such as "wayland-0" is a socket in XDG_RUNTIME_DIR, giving for example
  // "/run/user/1000/wayland-0". An absolute name is used as it stands and needs no runtime folder.
  if (name.front() != '/') {
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    if (runtime.empty()) return false;
    path = runtime + "/" + name;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Equal length is refused too, because the copy below takes one byte more than the path for its
  // terminating null.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (descriptor < 0) return false;
  const bool reachable =
      ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(descriptor);
  return reachable;
}

std::vector<std::string> Split(const std::string& list, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(separator, start);
    if (end == std::string::npos) end = list.size();
    // Empty parts are dropped, so "a::b" gives "a" and "b", and an empty list gives nothing.
    if (end > start) parts.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Whether Qt can find the plugin of `platform`: a platform it cannot load
// aborts the program when no other is listed after it. Qt looks in the
// folders the environment names and in its own.
bool PluginInstalled(const std::string& platform) {
  std::vector<std::filesystem::path> folders;
  for (const std::string& folder : Split(Environment("QT_QPA_PLATFORM_PLUGIN_PATH"), ':')) {
    folders.emplace_back(folder);
  }
  for (const std::string& folder : Split(Environment("QT_PLUGIN_PATH"), ':')) {
    folders.push_back(std::filesystem::path(folder) / "platforms");
  }
  folders.push_back(
      std::filesystem::path(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString()) /
      "platforms");
  const std::string prefix = "libq" + platform;
  for (const std::filesystem::path& folder : folders) {
    std::error_code error;
    // A folder that is missing or cannot be read sets `error` instead of throwing, and the search
    // goes on with the next folder.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
      const std::string name = entry->path().filename().string();
      // Only the start and the end of the name are compared, so "wayland" is found through a file
      // such as "libqwayland-generic.so".
      if (name.starts_with(prefix) && name.ends_with(".so")) return true;
    }
  }
  return false;
}

// The platforms Qt tries, in order, the first that starts being used.
std::vector<std::string> Candidates() {
  std::string list = Environment("QT_QPA_PLATFORM");
  if (list.empty()) {
    // As Qt chooses: X11, or Wayland first in a Wayland session, except on
    // GNOME, where Qt stays with X11.
    const auto lower = [](std::string text) {
      // The cast to unsigned char is needed because std::tolower is undefined for negative values
      // other than EOF.
      for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return text;
    };
    const bool gnome =
        lower(Environment("XDG_CURRENT_DESKTOP")).find("gnome") != std::string::npos ||
        lower(Environment("XDG_SESSION_DESKTOP")).find("gnome") != std::string::npos;
    list = Environment("XDG_SESSION_TYPE") == "wayland" && !gnome ? "wayland;xcb" : "xcb";
  }
  std::vector<std::string> names;
  for (std::string name : Split(list, ';')) {
    name = name.substr(0, name.find(':'));  // "xcb:option" names xcb
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

}  // namespace

bool DisplayAvailable() {
  if (QCoreApplication::instance() != nullptr) {
    // An application object without a GUI cannot show windows, whatever the environment says.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return false;
    return !Invisible(QGuiApplication::platformName().toStdString());
  }
  return PlatformShowsWindows();
}

bool PlatformShowsWindows() {
  for (const std::string& name : Candidates()) {
    if (!PluginInstalled(name)) continue;
    // An invisible platform ends the search, because Qt would start it and never reach the names
    // after it. With "offscreen;xcb" the answer is therefore no, even when an X server answers.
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
