// Where the settings file is looked for.
#include "store/settings_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include <string>

#include "platform/environment_guard.h"

namespace vesk {
namespace {

TEST(SettingsFileTest, DefaultFileFollowsTheXdgConfigFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "the XDG folders are POSIX's; Windows has its own (the next test)";
#else
  struct Case {
    std::optional<std::string> xdg_config_home;
    std::optional<std::string> home;
    std::string expected;
  };
  // An empty or relative XDG_CONFIG_HOME counts as unset, so those rows fall back to .config under
  // the home folder.
  const Case cases[] = {
      {"/cfg", "/home/u", "/cfg/Korvath Communication Parser/settings.ini"},
      {std::nullopt, "/home/u", "/home/u/.config/Korvath Communication Parser/settings.ini"},
      {"", "/home/u", "/home/u/.config/Korvath Communication Parser/settings.ini"},
      {"relative/cfg", "/home/u", "/home/u/.config/Korvath Communication Parser/settings.ini"},
      // Without HOME the user database names the home folder, never the
      // folder the program runs in.
      {std::nullopt, std::nullopt,
       std::string(::getpwuid(::getuid())->pw_dir) +
           "/.config/Korvath Communication Parser/settings.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EnvironmentGuard environment;
    // Both variables are set for each row, an absent one as nullopt, so that the settings of the
    // machine running the test don't decide the result.
    environment.Set("XDG_CONFIG_HOME", c.xdg_config_home);
    environment.Set("HOME", c.home);
    EXPECT_EQ(DefaultSettingsFile().string(), c.expected);
  }
#endif
}

#ifdef _WIN32
// APPDATA names the folder by itself, as the last row shows with no profile. Without it the path
// is built from USERPROFILE with AppData\Roaming added.
TEST(SettingsFileTest, DefaultFileOnWindowsIsInTheRoamingApplicationData) {
  struct Case {
    std::optional<std::string> appdata;
    std::optional<std::string> profile;
    std::string expected;
  };
  const Case cases[] = {
      {"C:\\Users\\u\\AppData\\Roaming", "C:\\Users\\u",
       "C:\\Users\\u\\AppData\\Roaming\\Korvath Communication Parser\\settings.ini"},
      {std::nullopt, "C:\\Users\\u",
       "C:\\Users\\u\\AppData\\Roaming\\Korvath Communication Parser\\settings.ini"},
      // The XDG variable means nothing here.
      {"D:\\roaming", std::nullopt, "D:\\roaming\\Korvath Communication Parser\\settings.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EnvironmentGuard environment;
    // No expected path lies under this folder, so a lookup that heeded the variable would fail in
    // each row.
    environment.Set("XDG_CONFIG_HOME", "C:\\xdg");
    environment.Set("APPDATA", c.appdata);
    environment.Set("USERPROFILE", c.profile);
    EXPECT_EQ(DefaultSettingsFile().string(), c.expected);
  }
}
#endif

// Goes down the order of precedence one step at a time: the variable stays set while the named
// file is tried, and is then emptied and removed to uncover the default.
TEST(SettingsFileTest, NamedFileWinsOverTheVariableWhichWinsOverTheDefault) {
  EnvironmentGuard environment;
  // Both variables name the same folder, so that one expected path serves whichever of them the
  // platform reads.
  environment.Set("XDG_CONFIG_HOME", "/cfg");
  environment.Set("APPDATA", "/cfg");
  environment.Set("VESK_SETTINGS", "/from/variable.ini");
  // Joined by std::filesystem::path and not written out, because the separator differs between
  // platforms.
  const std::string in_folder =
      (std::filesystem::path("/cfg") / "Korvath Communication Parser" / "settings.ini").string();
  EXPECT_EQ(ResolveSettingsFile(std::filesystem::path("/named.ini")).string(), "/named.ini");
  EXPECT_EQ(ResolveSettingsFile(std::nullopt).string(), "/from/variable.ini");
  // An empty variable counts as unset; it does not name an empty path.
  environment.Set("VESK_SETTINGS", "");
  EXPECT_EQ(ResolveSettingsFile(std::nullopt).string(), in_folder);
  environment.Set("VESK_SETTINGS", std::nullopt);
  // An empty path counts as no named file, and with the variable gone the default is left.
  EXPECT_EQ(ResolveSettingsFile(std::filesystem::path()).string(), in_folder);
}

}  // namespace
}  // namespace vesk
