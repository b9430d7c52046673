/*
 * Reads one game's settings out of an INI file, ready to be used as command options. The whole
 * file is parsed first, so a line that cannot be read stops it even when it lies in another game's
 * section. Then the section is chosen, and its texts are converted from the store's Latin-1 to
 * UTF-8.
 */
#include "app/proxy_config_file.h"

#include "app/file_io.h"
#include "app/input_error.h"
#include "store/ini_document.h"
#include "store/settings_file.h"
#include "text/latin1_utf8.h"

namespace vesk {
namespace {

std::string GameList(const std::vector<std::string>& games) {
  std::string list;
  for (const std::string& game : games) list += (list.empty() ? "" : ", ") + game;
  return list;
}

}  // namespace

std::filesystem::path DefaultProxyConfigFile() { return UserConfigFolder() / "vesk" / "proxy.ini"; }

ProxyConfig ReadProxyConfig(const std::filesystem::path& file,
                            const std::optional<std::string>& game) {
  const IniDocument document = IniDocument::Parse(ReadWholeFile(file));
  if (const std::vector<IniProblem>& problems = document.problems(); !problems.empty()) {
    std::string what = problems.front().what;
    // Only the first problem is told in full; with three, the message ends in "(and 2 more lines
    // that cannot be read)".
    if (problems.size() > 1) {
      what += " (and " + std::to_string(problems.size() - 1) + " more lines that cannot be read)";
    }
    throw InputErrorAt(file.string(), static_cast<int>(problems.front().line), what);
  }
  // Section names are the store's characters; a game is named in UTF-8.
  std::vector<std::string> games;
  for (const std::string& name : document.SectionNames()) games.push_back(Utf8FromLatin1(name));

  ProxyConfig config{file, {}, {}};
  std::string section;
  if (game) {
    // A name with characters outside Latin-1 has no section it could match, so it gets the same
    // error as an unknown one.
    const std::optional<std::string> name = Latin1FromUtf8(*game);
    if (!name || !document.HasSection(*name)) {
      throw InputError(file.string() + ": no game [" + *game + "]" +
                       (games.empty() ? "" : "; its games: " + GameList(games)));
    }
    section = *name;
    config.game = *game;
  } else if (games.size() > 1) {
    throw InputError(file.string() + " holds several games (" + GameList(games) +
                     "): name one with --game");
  } else if (games.size() == 1) {
    // Taken unconverted, because sections are looked up by the store's characters; config.game
    // gets the UTF-8 form.
    section = document.SectionNames().front();
    config.game = games.front();
  } else {
    // Without sections only the file's path is filled in; the game and the settings stay empty.
    return config;
  }
  for (const IniSetting& setting : document.SettingsOf(section)) {
    config.settings.push_back({static_cast<int>(setting.line), Utf8FromLatin1(setting.key),
                               Utf8FromLatin1(setting.value)});
  }
  return config;
}

}  // namespace vesk
