/*
 * Checks ParseProxyOptions with arguments alone and with a configuration file. Addresses form a
 * chain: the capture address is derived from the listen address, and the web address from the
 * capture address, unless given. Values on the command line win over those of the chosen game
 * section in the file, and the derived values are worked out from the result. Faults of the
 * command line are expected as UsageError; faults of the file are expected to name the file and,
 * where there is one, the line.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/input_error.h"
#include "app/proxy_command.h"
#include "platform/temp_directory.h"

namespace vesk {
namespace {

TEST(ProxyOptionsTest, DefaultsListenOnThisMachineWithTheCapturePortNext) {
  const ProxyOptions options = ParseProxyOptions({"game.example:4000"});
  EXPECT_EQ(options.game.host, "game.example");
  EXPECT_EQ(options.game.port, 4000);
  EXPECT_EQ(FormatListenAddress(options.listen), "127.0.0.1:4000");
  EXPECT_EQ(FormatListenAddress(options.capture_listen), "127.0.0.1:4001");
  // An assertion that stops the test, because the next line dereferences the optional.
  ASSERT_TRUE(options.web_listen);
  // Two steps along the chain: listen on 4000, capture on 4001, web on 4002.
  EXPECT_EQ(FormatListenAddress(*options.web_listen), "127.0.0.1:4002");
  EXPECT_EQ(options.command_char, '#');
  EXPECT_FALSE(options.separator);
  EXPECT_FALSE(options.tls);
  EXPECT_EQ(options.log_dir, ".");
  EXPECT_FALSE(options.profile);
  EXPECT_FALSE(options.quiet);
  EXPECT_EQ(options.pause_ms, 150);
  // This default also counts when only --pause is given, as the last row of the pause cases shows.
  EXPECT_EQ(options.long_pause_ms, 1000);
}

struct CaptureCase {
  const char* name;
  std::vector<std::string> arguments;
  // The expected address as text. The web address cases use the same field for the web address, or
  // "off" when there is none.
  const char* capture;
};

void PrintTo(const CaptureCase& item, std::ostream* out) { *out << item.name; }

class ProxyCaptureAddressTest : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(ProxyCaptureAddressTest, FollowsTheListenPortOnThisMachineUnlessGiven) {
  EXPECT_EQ(FormatListenAddress(ParseProxyOptions(GetParam().arguments).capture_listen),
            GetParam().capture);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProxyCaptureAddressTest,
    ::testing::Values(
        CaptureCase{"NextPort", {"g:1", "--listen", "127.0.0.1:5000"}, "127.0.0.1:5001"},
        CaptureCase{"FreePortStaysFree", {"g:1", "--listen", "127.0.0.1:0"}, "127.0.0.1:0"},
        CaptureCase{"SameHost", {"g:1", "--listen", "[::1]:7000"}, "[::1]:7001"},
        // What others may reach is only what is written out.
        CaptureCase{
            "ReachableListenKeepsItHere", {"g:1", "--listen", "0.0.0.0:5000"}, "127.0.0.1:5001"},
        CaptureCase{"ReachableGiven",
                    {"g:1", "--listen", "0.0.0.0:5000", "--capture-listen", "0.0.0.0:5001"},
                    "0.0.0.0:5001"},
        CaptureCase{"Given",
                    {"g:1", "--listen", "127.0.0.1:5000", "--capture-listen", "127.0.0.1:6000"},
                    "127.0.0.1:6000"}),
    [](const auto& info) { return std::string(info.param.name); });

class ProxyWebAddressTest : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(ProxyWebAddressTest, FollowsTheCaptureAddressUnlessGivenOrOff) {
  const std::optional<ListenAddress> web = ParseProxyOptions(GetParam().arguments).web_listen;
  // An empty optional is how the options say that the web address is switched off; it is turned
  // into "off" to fit the table.
  EXPECT_EQ(web ? FormatListenAddress(*web) : "off", GetParam().capture);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProxyWebAddressTest,
    ::testing::Values(
        CaptureCase{"NextPort", {"g:1", "--capture-listen", "0.0.0.0:5001"}, "127.0.0.1:5002"},
        CaptureCase{"FollowsTheListenToo", {"g:1", "--listen", "[::1]:7000"}, "127.0.0.1:7002"},
        CaptureCase{"FreePortStaysFree", {"g:1", "--listen", "127.0.0.1:0"}, "127.0.0.1:0"},
        CaptureCase{"Given", {"g:1", "--web-listen", "192.0.2.7:8080"}, "192.0.2.7:8080"},
        CaptureCase{"Off", {"g:1", "--web-listen", "off"}, "off"},
        CaptureCase{"OffWithLastCapturePort",
                    {"g:1", "--capture-listen", "127.0.0.1:65535", "--web-listen", "off"},
                    "off"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProxyOptionsTest, ReadsEveryOption) {
  // Values come in both forms here, as a separate argument (--pause 40) and after an equals sign
  // (--long-pause=2500).
  const ProxyOptions options =
      ParseProxyOptions({"--profile", "Mage", "g:23", "--settings", "s.ini", "--command-char", "/",
                         "--separator", "|", "--tls-insecure", "--log-dir", "logs", "--quiet",
                         "--reconnect", "--pause", "40", "--long-pause=2500"});
  EXPECT_EQ(options.profile, "Mage");
  EXPECT_EQ(options.settings_file, std::filesystem::path("s.ini"));
  EXPECT_EQ(options.command_char, '/');
  EXPECT_EQ(options.separator, '|');
  EXPECT_TRUE(options.tls);
  EXPECT_FALSE(options.verify_certificate);
  EXPECT_EQ(options.log_dir, "logs");
  EXPECT_TRUE(options.quiet);
  EXPECT_TRUE(options.reconnect);
  EXPECT_EQ(options.pause_ms, 40);
  EXPECT_EQ(options.long_pause_ms, 2500);
}

struct BadPauseCase {
  std::vector<std::string> arguments;
  const char* message;
};

TEST(ProxyOptionsTest, RefusesPausesThatAreNoneOrOutOfOrder) {
  // The range includes 60000, so 60001 is the first value refused. The order of the two pauses is
  // checked after the defaults are filled in: --pause 2000 alone fails against the default long
  // pause of 1000.
  const BadPauseCase cases[] = {
      {{"g:1", "--pause", "0"}, "--pause 0: expected milliseconds, a whole number from 1 to 60000"},
      {{"g:1", "--long-pause", "1.5"},
       "--long-pause 1.5: expected milliseconds, a whole number from 1 to 60000"},
      {{"g:1", "--pause", "60001"},
       "--pause 60001: expected milliseconds, a whole number from 1 to 60000"},
      {{"g:1", "--pause", "300", "--long-pause", "200"},
       "--long-pause (200) must not be shorter than --pause (300)"},
      {{"g:1", "--pause", "2000"}, "--long-pause (1000) must not be shorter than --pause (2000)"},
  };
  for (const BadPauseCase& item : cases) {
    try {
      ParseProxyOptions(item.arguments);
      // Unlike FAIL, this does not leave the test, so the remaining rows are still checked.
      ADD_FAILURE() << item.message;
    } catch (const UsageError& error) {
      EXPECT_EQ(std::string(error.what()), item.message);
    }
  }
}

TEST(ProxyOptionsTest, RefusesALastListenPortWithoutCapturePort) {
  // The next port would be 65536, beyond the range of ports.
  EXPECT_THROW(ParseProxyOptions({"g:1", "--listen", "127.0.0.1:65535"}), UsageError);
  // Here the capture port itself is valid, but it leaves no next port for the web address.
  // Switching the web address off makes the same port acceptable.
  EXPECT_THROW(ParseProxyOptions({"g:1", "--capture-listen", "127.0.0.1:65535"}), UsageError);
  EXPECT_THROW(ParseProxyOptions({"g:1", "--web-listen", "somewhere.example:80"}), UsageError);
  EXPECT_THROW(ParseProxyOptions({"g:1", "h:2"}), UsageError);
  EXPECT_THROW(ParseProxyOptions({"g:1", "--command-char", ";"}), UsageError);
  EXPECT_THROW(ParseProxyOptions({"g:1", "--separator", "||"}), UsageError);
  EXPECT_THROW(ParseProxyOptions({"g:1", "--separator", " "}), UsageError);
  // "#" is already the default command character, so it cannot separate commands as well.
  EXPECT_THROW(ParseProxyOptions({"g:1", "--separator", "#"}), UsageError);
  // The semicolon is refused as a command character but allowed as the separator.
  EXPECT_EQ(ParseProxyOptions({"g:1", "--separator", ";"}).separator, ';');
}

class ProxyConfigTest : public ::testing::Test {
 protected:
  // Each call overwrites the same proxy.ini, so a test that needs two files at once has to write
  // the second under another name.
  std::filesystem::path Config(const std::string& content) {
    const std::filesystem::path file = folder_.path() / "proxy.ini";
    WriteWholeFile(file, content);
    return file;
  }
  // The message of the InputError that reading throws, "" when none.
  std::string Refusal(const std::vector<std::string>& arguments,
                      const std::optional<std::filesystem::path>& default_config = {}) {
    // A UsageError is marked with "usage: ", which lets the tests tell a fault of the command line
    // from a fault of the file by the text alone.
    try {
      ParseProxyOptions(arguments, default_config);
    } catch (const UsageError& error) {
      return std::string("usage: ") + error.what();
    } catch (const InputError& error) {
      return error.what();
    }
    // Accepted arguments give an empty text, which fails the checks of callers that expect a
    // message.
    return "";
  }
  TempDirectory folder_;
};

TEST_F(ProxyConfigTest, EveryOptionIsAKeyOfAGame) {
  // The text is cut after \xBC because a hex escape takes in all hex digits that follow, and the
  // "d" of the folder name is one.
  const std::filesystem::path file = Config(
      "[korvath]\ngame = k.example:4000\nlisten = 127.0.0.1:5000\n"
      "capture-listen = 127.0.0.1:6000\nprofile = Mage\nsettings = s.ini\ncommand-char = /\n"
      "tls-insecure = 1\nlog-dir = /var/logs/m\xC3\xBC"
      "d\nquiet = yes\n");
  // The file has a single section, so its game is taken without --game.
  const ProxyOptions options = ParseProxyOptions({"--config", file.string()});
  EXPECT_EQ(FormatListenAddress(options.game), "k.example:4000");
  EXPECT_EQ(FormatListenAddress(options.listen), "127.0.0.1:5000");
  EXPECT_EQ(FormatListenAddress(options.capture_listen), "127.0.0.1:6000");
  EXPECT_EQ(options.profile, "Mage");
  EXPECT_EQ(options.settings_file, std::filesystem::path("s.ini"));
  EXPECT_EQ(options.command_char, '/');
  EXPECT_TRUE(options.tls);
  EXPECT_FALSE(options.verify_certificate);
  // The file's UTF-8 comes out as the command line's would.
  EXPECT_EQ(options.log_dir,
            "/var/logs/m\xC3\xBC"
            "d");
  EXPECT_TRUE(options.quiet);
  // The options also record which file and which section they came from.
  EXPECT_EQ(options.config_file, file);
  EXPECT_EQ(options.config_game, "korvath");
}

TEST_F(ProxyConfigTest, TheCommandLineWins) {
  const std::filesystem::path file = Config(
      "[korvath]\ngame = k.example:4000\nlisten = 127.0.0.1:5000\nprofile = Mage\n"
      "quiet = 0\n");
  // Game, listen address and quiet are set in both places with different values; profile stands
  // only in the file.
  const ProxyOptions options = ParseProxyOptions(
      {"other.example:23", "--config", file.string(), "--listen", "127.0.0.1:7000", "--quiet"});
  EXPECT_EQ(FormatListenAddress(options.game), "other.example:23");
  EXPECT_EQ(FormatListenAddress(options.listen), "127.0.0.1:7000");
  // The capture port follows the listen address that counts.
  EXPECT_EQ(FormatListenAddress(options.capture_listen), "127.0.0.1:7001");
  // The file still fills in what the command line leaves out, so the two are merged key by key.
  EXPECT_EQ(options.profile, "Mage");
  EXPECT_TRUE(options.quiet);
}

TEST_F(ProxyConfigTest, TheDefaultFileCountsWhenItExistsAndConfigNamesAnother) {
  const std::filesystem::path absent = folder_.path() / "none.ini";
  // A default file that does not exist is passed over without an error, and config_file stays
  // empty.
  EXPECT_EQ(ParseProxyOptions({"g:1"}, absent).config_file, std::nullopt);
  const std::filesystem::path file = Config("[korvath]\ngame = k.example:4000\n");
  EXPECT_EQ(FormatListenAddress(ParseProxyOptions({}, file).game), "k.example:4000");
  const std::filesystem::path other = folder_.path() / "other.ini";
  WriteWholeFile(other, "[o]\ngame = o.example:1\n");
  // --config takes the place of the default file. Were both read, there would be two games and
  // none could be chosen without --game.
  EXPECT_EQ(FormatListenAddress(ParseProxyOptions({"--config", other.string()}, file).game),
            "o.example:1");
  // An absent default file becomes an error once --game asks for a section of it.
  EXPECT_EQ(Refusal({"--game", "korvath"}, absent),
            "usage: --game: no configuration file " + absent.string() +
                " to take the game from; name one with --config");
}

TEST_F(ProxyConfigTest, GamesAreSections) {
  const std::filesystem::path file =
      Config("[korvath]\ngame = k.example:4000\n[test]\ngame = 127.0.0.1:5000\nprofile=T\n");
  const ProxyOptions test = ParseProxyOptions({"--game", "test"}, file);
  EXPECT_EQ(FormatListenAddress(test.game), "127.0.0.1:5000");
  EXPECT_EQ(test.profile, "T");
  EXPECT_EQ(FormatListenAddress(ParseProxyOptions({"--game", "korvath"}, file).game),
            "k.example:4000");
  // With two sections and no --game, no game is picked silently. The message is not marked "usage:
  // ", so it is an InputError that names the file.
  EXPECT_EQ(Refusal({}, file),
            file.string() + " holds several games (korvath, test): name one with --game");
  EXPECT_EQ(Refusal({"--game", "mud"}, file),
            file.string() + ": no game [mud]; its games: korvath, test");
}

TEST_F(ProxyConfigTest, AFaultOfTheFileNamesItsLine) {
  struct Case {
    const char* content;
    // Only the beginning is compared, so a row may stop where the rest of the message does not
    // matter, as "2: " does.
    const char* message;  // after "FILE:"
  };
  const Case cases[] = {
      {"[k]\ngame = g:1\nlisten\n[j\n",
       "3: neither a comment, a [section] line nor a KEY=VALUE line (and 1 more lines that "
       "cannot be read)"},
      {"game = g:1\n", "1: a setting in front of the first [section] line"},
      {"[k]\ngame = g:1\nspeed = 9\n",
       "3: unknown key \"speed\" (the keys are game and the options of vesk proxy without "
       "their \"--\")"},
      {"[k]\ngame = g:1\nconfig = other.ini\n", "3: unknown key \"config\""},
      {"[k]\ngame = g:1\ntls = maybe\n", "3: tls takes 1 or 0, not \"maybe\""},
      {"[k]\n\ngame = g:1\ncommand-char = ;;\n", "4: --command-char needs one visible"},
      {"[k]\ngame = g:1\nlisten = \n", "3: --listen: "},
      {"[k]\ngame = nowhere\n", "2: "},
      {"[k]\ngame = g:0\n", "2: the game's port cannot be 0"},
  };
  for (const Case& item : cases) {
    const std::filesystem::path file = Config(item.content);
    // The file is passed as the default one, so its path must appear in the message even though no
    // argument named it.
    const std::string said = Refusal({}, file);
    EXPECT_TRUE(said.starts_with(file.string() + ":" + item.message)) << item.content << said;
  }
}

TEST_F(ProxyConfigTest, AFileThatCannotBeReadIsNamed) {
  const std::filesystem::path missing = folder_.path() / "missing.ini";
  EXPECT_TRUE(Refusal({"--config", missing.string()}).starts_with(missing.string() + ": "))
      << Refusal({"--config", missing.string()});
  // A folder given as the default file does exist, so it is not passed over like an absent one;
  // the failure to read it must be reported.
  EXPECT_TRUE(Refusal({}, folder_.path()).starts_with(folder_.path().string() + ": "));
}

}  // namespace
}  // namespace vesk
