// Finding out whether a window can be shown, before Qt is asked to show one.
#include "platform/display_check.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "environment_guard.h"
#include "process.h"
#include "temp_directory.h"

namespace vesk {
namespace {

// A display number no X server has here.
const std::string kStaleDisplay = ":4217";

// A socket that a Wayland client can connect to, though no compositor
// answers on it: enough to count as reachable.
class ListeningSocket {
 public:
  explicit ListeningSocket(const std::filesystem::path& path) {
    descriptor_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    listen(descriptor_, 4);
  }
  ~ListeningSocket() { close(descriptor_); }
  ListeningSocket(const ListeningSocket&) = delete;
  ListeningSocket& operator=(const ListeningSocket&) = delete;

 private:
  int descriptor_ = -1;
};

TEST(DisplayCheckTest, OnlyAPlatformThatShowsWindowsAndCanBeReachedCounts) {
  TempDirectory runtime;
  const ListeningSocket wayland(runtime.path() / "wayland-live");
  // Qt's Wayland plugin is a package of its own; a stand-in file is all the
  // check looks for.
  TempDirectory plugins;
  WriteWholeFile(plugins.path() / "libqwayland-generic.so", "");
  struct Case {
    std::optional<std::string> platform;
    std::optional<std::string> display;
    std::optional<std::string> wayland;
    std::optional<std::string> session;
    bool expected;
    std::optional<std::string> desktop = std::nullopt;
  };
  const std::vector<Case> cases = {
      {"offscreen", std::nullopt, std::nullopt, std::nullopt, false},
      {"offscreen", ":0", "wayland-live", std::nullopt, false},
      {"minimal", std::nullopt, std::nullopt, std::nullopt, false},
      {"offscreen;xcb", ":0", std::nullopt, std::nullopt, false},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, false},
      {std::nullopt, kStaleDisplay, std::nullopt, std::nullopt, false},
      {"xcb", kStaleDisplay, std::nullopt, std::nullopt, false},
      {"xcb:nograb", kStaleDisplay, std::nullopt, std::nullopt, false},
      {"", kStaleDisplay, "wayland-live", std::nullopt, false},
      {"wayland", std::nullopt, "wayland-gone", std::nullopt, false},
      {"wayland", std::nullopt, "wayland-live", std::nullopt, true},
      {"wayland;xcb", kStaleDisplay, "wayland-live", std::nullopt, true},
      {"xcb;wayland", kStaleDisplay, "wayland-live", std::nullopt, true},
      {"xcb;offscreen", kStaleDisplay, std::nullopt, std::nullopt, false},
      {std::nullopt, kStaleDisplay, "wayland-live", "wayland", true},
      {std::nullopt, kStaleDisplay, "wayland-live", "x11", false},
      // On GNOME Qt stays with X11 in a Wayland session.
      {std::nullopt, kStaleDisplay, "wayland-live", "wayland", false, "ubuntu:GNOME"},
      {"linuxfb", std::nullopt, std::nullopt, std::nullopt, true},
      // Qt would abort on a platform whose plugin it cannot find.
      {"nosuchplatform", std::nullopt, std::nullopt, std::nullopt, false},
      {"nosuchplatform;wayland", std::nullopt, "wayland-live", std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform.value_or("-") + " " + c.display.value_or("-") + " " +
                 c.wayland.value_or("-") + " " + c.session.value_or("-"));
    EnvironmentGuard environment;
    environment.Set("QT_QPA_PLATFORM", c.platform);
    environment.Set("DISPLAY", c.display);
    environment.Set("WAYLAND_DISPLAY", c.wayland);
    environment.Set("XDG_SESSION_TYPE", c.session);
    environment.Set("XDG_CURRENT_DESKTOP", c.desktop);
    environment.Set("XDG_SESSION_DESKTOP", std::nullopt);
    environment.Set("XDG_RUNTIME_DIR", runtime.path().string());
    environment.Set("QT_QPA_PLATFORM_PLUGIN_PATH", plugins.path().string());
    EXPECT_EQ(PlatformShowsWindows(), c.expected);
  }
}

// The command itself, a program without a QApplication yet, where the
// dialog cannot be seen: it says so and names the file, at once.
TEST(DisplayCheckTest, TheSettingsCommandNeitherAbortsNorWaitsWhereNoWindowCanBeSeen) {
  struct Case {
    std::optional<std::string> platform;
    std::optional<std::string> display;
  };
  const std::vector<Case> cases = {
      {std::nullopt, kStaleDisplay}, {"xcb", kStaleDisplay},
      {"offscreen", std::nullopt},   {"minimal", ":0"},
      {std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform.value_or("-") + " " + c.display.value_or("-"));
    TempDirectory folder;
    const auto file = folder.path() / "settings.ini";
    const auto output = folder.path() / "output";
    EnvironmentGuard environment;
    environment.Set("QT_QPA_PLATFORM", c.platform);
    environment.Set("DISPLAY", c.display);
    environment.Set("WAYLAND_DISPLAY", std::nullopt);
    environment.Set("XDG_SESSION_TYPE", std::nullopt);
    const pid_t command =
        Spawn(VESK_COMMAND, {"settings", "--settings", file.string()}, output.string());
    EXPECT_EQ(WaitFor(command, std::chrono::seconds(30)), 2);
    const std::string said = ReadWholeFile(output);
    EXPECT_NE(said.find("the settings dialog cannot be shown"), std::string::npos) << said;
    EXPECT_NE(said.find(file.string()), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

}  // namespace
}  // namespace vesk
