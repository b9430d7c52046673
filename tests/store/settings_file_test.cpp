// Where the settings file is looked for.
#include "store/settings_file.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "platform/environment_guard.h"

namespace vesk {
namespace {

TEST(SettingsFileTest, DefaultFileFollowsTheXdgConfigFolder) {
  struct Case {
    std::optional<std::string> xdg_config_home;
    std::optional<std::string> home;
    std::string expected;
  };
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
    environment.Set("XDG_CONFIG_HOME", c.xdg_config_home);
    environment.Set("HOME", c.home);
    EXPECT_EQ(DefaultSettingsFile().string(), c.expected);
  }
}

TEST(SettingsFileTest, NamedFileWinsOverTheVariableWhichWinsOverTheDefault) {
  EnvironmentGuard environment;
  environment.Set("XDG_CONFIG_HOME", "/cfg");
  environment.Set("VESK_SETTINGS", "/from/variable.ini");
  EXPECT_EQ(ResolveSettingsFile(std::filesystem::path("/named.ini")).string(), "/named.ini");
  EXPECT_EQ(ResolveSettingsFile(std::nullopt).string(), "/from/variable.ini");
  environment.Set("VESK_SETTINGS", "");
  EXPECT_EQ(ResolveSettingsFile(std::nullopt).string(),
            "/cfg/Korvath Communication Parser/settings.ini");
  environment.Set("VESK_SETTINGS", std::nullopt);
  EXPECT_EQ(ResolveSettingsFile(std::filesystem::path()).string(),
            "/cfg/Korvath Communication Parser/settings.ini");
}

}  // namespace
}  // namespace vesk
