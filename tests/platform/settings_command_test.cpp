// "vesk settings": showing, setting and editing a profile's settings in the
// INI-file store.
#include "app/settings_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <sstream>

#include "app/input_error.h"
#include "app/replay_options.h"
#include "environment_guard.h"
#include "platform/qt_user_interface.h"
#include "platform/settings_dialog_view.h"
#include "settings/persistence.h"
#include "settings/settings_form.h"
#include "store/ini_settings_store.h"
#include "temp_directory.h"

namespace vesk {
namespace {

const std::string kApp = "Korvath Communication Parser";

// A dialog whose user does `act` on the form and then closes it with OK.
class ScriptedDialog final : public UserInterface {
 public:
  explicit ScriptedDialog(std::function<void(Settings&)> act) : act_(std::move(act)) {}
  void ShowMessage(const std::string& /*title*/, const std::string& /*text*/,
                   MessageIcon /*icon*/) override {}
  void ShowSettingsDialog(Settings& form) override {
    form.Show();
    act_(form);
    form.Click("OKButton");
  }

 private:
  std::function<void(Settings&)> act_;
};

// The exact output of --show with nothing stored: seven general keys, then a capture and a gag
// switch for each of ten channels. An empty value, as of LogToDirectory, still gets its line.
const char* const kDefaultsShown =
    "BufferDumpingEnabled=0\nParsingOnAtConnect=1\nSaveVeskToDisk=0\nTimeStamp=0\n"
    "TimeStampFormat=c\nLogToFilename=mmmddyy\nLogToDirectory=\n"
    "TellCapture=0\nTellGag=0\nWhisperCapture=0\nWhisperGag=0\nQuestionCapture=0\n"
    "QuestionGag=0\nSayCapture=0\nSayGag=0\nYellCapture=0\nYellGag=0\nNarrateCapture=1\n"
    "NarrateGag=1\nChatCapture=1\nChatGag=1\nShoutCapture=0\nShoutGag=0\nImmCapture=0\n"
    "ImmGag=0\nSpecialsCapture=0\nSpecialsGag=0\n";

// Each test has a new directory, and its settings file does not exist until something writes it,
// so finding the file absent proves that nothing was saved.
class SettingsCommandTest : public testing::Test {
 protected:
  // A VESK_SETTINGS inherited from the caller's shell would otherwise name a real file; the tests
  // choose the file themselves.
  SettingsCommandTest() { environment_.Set("VESK_SETTINGS", std::nullopt); }

  std::filesystem::path File() const { return directory_.path() / "settings.ini"; }

  // Runs the command on the test's file; `dialog` stands for the display.
  int Run(std::vector<std::string> args, std::function<void(Settings&)> dialog = nullptr) {
    out_.str("");
    err_.str("");
    // The file option goes in front, so that an incomplete option at the end of a case, such as a
    // bare --profile, stays last and really lacks its value.
    args.insert(args.begin(), {"--settings", File().string()});
    // A factory that returns null stands for a machine with no display. It holds `dialog` by
    // reference, which lives until Run returns.
    return RunSettingsCommand(args, out_, err_, [&dialog]() -> std::unique_ptr<UserInterface> {
      if (!dialog) return nullptr;
      return std::make_unique<ScriptedDialog>(dialog);
    });
  }

  std::string Stored(const std::string& section, const std::string& key) {
    IniSettingsStore store(File(), nullptr, kApp);
    return store.Read(kApp, section, key, "<none>");
  }

  EnvironmentGuard environment_;
  TempDirectory directory_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(SettingsCommandTest, ShowOnAnEmptyStorePrintsTheHardDefaultsInKeyOrder) {
  EXPECT_EQ(Run({"--show"}), 0);
  EXPECT_EQ(out_.str(), kDefaultsShown);
  EXPECT_EQ(err_.str(), "");
  EXPECT_FALSE(std::filesystem::exists(File()));
}

// Mage's TellGag is 0 from its own section although Default has 1, NarrateGag is 0 from Default
// because Mage lacks it, and ChatGag is 1 from the hard defaults because neither has it. An empty
// value counts as present, so Mage's LogToDirectory hides the one in Default. Reading also
// normalises: "hh:mm: " loses its quotes, colon and space, and the word true gives 0.
TEST_F(SettingsCommandTest, ShowReadsAsThePluginDoesWithTheFallbackToDefault) {
  WriteWholeFile(File(),
                 "[Default]\nNarrateGag=0\nLogToDirectory=C:\\logs\\\nTellGag=1\n"
                 "[Mage]\nTellGag=0\nLogToDirectory=\nTimeStampFormat=\"hh:mm: \"\n"
                 "TimeStamp=true\n");
  EXPECT_EQ(Run({"--profile", "Mage", "--show"}), 0);
  const std::string shown = out_.str();
  // The line breaks pin the key to the start of a line and the value to its end, so a longer value
  // cannot match.
  for (const char* line : {"\nNarrateGag=0\n", "\nTellGag=0\n", "\nLogToDirectory=\n",
                           "\nTimeStampFormat=hh:mm\n", "\nTimeStamp=0\n", "\nChatGag=1\n"}) {
    EXPECT_NE(shown.find(line), std::string::npos) << line << " in\n" << shown;
  }
  EXPECT_EQ(Run({"--show"}), 0);
  EXPECT_NE(out_.str().find("\nLogToDirectory=C:\\logs\\\n"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("\nTellGag=1\n"), std::string::npos) << out_.str();
}

// One --set takes several pairs, may be repeated and may be joined to its pair with an equals
// sign. Only the named keys are written, and the trailing space of "hh:nn: " survives in the file.
TEST_F(SettingsCommandTest, SetWritesIntoTheProfilesSectionOnly) {
  EXPECT_EQ(Run({"--profile", "Mage", "--set", "TellGag=1", "LogToDirectory=D:\\x\\", "--set",
                 "TimeStampFormat=hh:nn: ", "--set=SaveVeskToDisk=1"}),
            0)
      << err_.str();
  EXPECT_EQ(Stored("Mage", "TellGag"), "1");
  EXPECT_EQ(Stored("Mage", "LogToDirectory"), "D:\\x\\");
  EXPECT_EQ(Stored("Mage", "TimeStampFormat"), "hh:nn: ");
  EXPECT_EQ(Stored("Mage", "SaveVeskToDisk"), "1");
  EXPECT_EQ(Stored("Mage", "ChatGag"), "<none>");
  EXPECT_EQ(Stored("Default", "TellGag"), "<none>");

  // Both actions in one run: the setting comes first, so the value shown is the new 0 and not the
  // hard default of 1.
  EXPECT_EQ(Run({"--set", "ChatGag=0", "--show"}), 0);
  EXPECT_EQ(Stored("Default", "ChatGag"), "0");
  EXPECT_NE(out_.str().find("\nChatGag=0\n"), std::string::npos) << out_.str();
}

TEST_F(SettingsCommandTest, TextValuesMayBeEmpty) {
  EXPECT_EQ(Run({"--set", "LogToFilename="}), 0);
  EXPECT_EQ(Stored("Default", "LogToFilename"), "");
}

// A switch takes 0 or 1 and nothing else, and a key given twice is refused even when the two
// differ in case. A line break in a value is refused too, since written as it stands it would
// start a second key line. Arguments are checked in full before a write: the valid TellGag=1 ahead
// of its duplicate is not saved either.
TEST_F(SettingsCommandTest, BadArgumentsAreUsageErrorsAndWriteNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {"--set", "NoSuchKey=1"},
      {"--set", "TellGag=2"},
      {"--set", "TellGag=true"},
      {"--set", "TellGag="},
      {"--set", "TellGag"},
      {"--set", "TellGag=1", "tellgag=1"},
      {"--set"},
      {"--set", "LogToFilename=\xE2\x82\xAC"},  // the euro sign has no character here
      {"--profile"},
      {"--profile", "\xE2\x82\xAC", "--show"},
      {"--profile", "", "--set", "TellGag=1"},
      {"--profile=", "--show"},
      {"--set", "LogToDirectory=a\nTellGag=1"},
      {"--frobnicate"},
      {"extra"},
  };
  for (const std::vector<std::string>& args : cases) {
    std::string joined;
    for (const std::string& arg : args) joined += arg + " ";
    SCOPED_TRACE(joined);
    EXPECT_EQ(Run(args), 2);
    // One message, then the hint.
    const std::string said = err_.str();
    EXPECT_TRUE(said.starts_with("vesk settings: ")) << said;
    EXPECT_TRUE(said.ends_with("\nTry 'vesk settings --help'.\n")) << said;
    // One break ends the message and one the hint, so even the case with a line break in its value
    // is reported on a single line.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_FALSE(std::filesystem::exists(File()));
  }
}

TEST_F(SettingsCommandTest, HelpPrintsTheUsage) {
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_EQ(out_.str(), SettingsCommandUsage());
}

// Arguments and output are UTF-8, while the store holds one byte for each of these characters:
// \xC3\xA9 goes in, \xE9 is stored, and --show turns it back into \xC3\xA9. Stored therefore takes
// the section name in its one-byte form.
TEST_F(SettingsCommandTest, NamesAndValuesAreUtf8OnTheCommandLine) {
  EXPECT_EQ(Run({"--profile", "Zo\xC3\xAB", "--set", "LogToFilename=d\xC3\xA9j\xC3\xA0"}), 0);
  EXPECT_EQ(Stored("Zo\xEB", "LogToFilename"), "d\xE9j\xE0");
  EXPECT_EQ(Run({"--profile", "Zo\xC3\xAB", "--show"}), 0);
  EXPECT_NE(out_.str().find("\nLogToFilename=d\xC3\xA9j\xC3\xA0\n"), std::string::npos);
}

TEST_F(SettingsCommandTest, DialogEditsAreSavedForTheProfile) {
  WriteWholeFile(File(), "[Mage]\nLogToFilename=day.TXT\nSaveVeskToDisk=1\n");
  std::string title;
  std::string caption;
  std::string file_name_shown;
  const int status = Run({"--profile", "Mage"}, [&](Settings& form) {
    title = form.title();
    caption = form.Find("SettingsLabel")->caption;
    file_name_shown = form.text("Filename");
    form.Click("chkTellGag");
    form.Click("lblGagColumn");  // nine of ten: all checked
    form.EditText("Directory", "C:\\logs");
  });
  EXPECT_EQ(status, 0) << err_.str();
  EXPECT_EQ(title, "Korvath Communication Parser");
  EXPECT_EQ(caption, "Settings for profile Mage:");
  EXPECT_EQ(file_name_shown, "day");  // normalised when the form was filled
  EXPECT_EQ(Stored("Mage", "TellGag"), "1");
  // ShoutGag is 0 by default and was not clicked itself, so its 1 comes from the click on the
  // column's label.
  EXPECT_EQ(Stored("Mage", "ShoutGag"), "1");
  // The form adds the closing backslash that was not typed.
  EXPECT_EQ(Stored("Mage", "LogToDirectory"), "C:\\logs\\");
  EXPECT_EQ(Stored("Mage", "LogToFilename"), "day");
  EXPECT_EQ(Stored("Mage", "TimeStampFormat"), "c");
  EXPECT_EQ(Stored("Default", "TellGag"), "<none>");
  // Every key is written, as the plugin writes them: the two the section
  // held stay where they were, the others follow in the keys' order.
  const std::string content = ReadWholeFile(File());
  EXPECT_TRUE(content.starts_with("[Mage]\nLogToFilename=day\nSaveVeskToDisk=1\n")) << content;
  // Each key must be found further on than the one before. The equals sign in the search keeps
  // TimeStamp from matching the line of TimeStampFormat.
  std::size_t last = 0;
  for (const SettingKey& key : SettingKeys()) {
    if (key.name == "LogToFilename" || key.name == "SaveVeskToDisk") continue;
    const std::size_t at = content.find("\n" + std::string(key.name) + "=");
    ASSERT_NE(at, std::string::npos) << key.name;
    EXPECT_GT(at, last) << key.name;
    last = at;
  }
  for (const char* key : {"BufferDumpingEnabled=0", "ParsingOnAtConnect=1", "SpecialsCapture=0",
                          "NarrateCapture=1"}) {
    EXPECT_NE(content.find(key), std::string::npos) << key;
  }
}

TEST_F(SettingsCommandTest, AnEmptyProfileNameIsRefusedWithOneMessageBeforeTheDialog) {
  bool shown = false;
  EXPECT_EQ(Run({"--profile", ""}, [&shown](Settings&) { shown = true; }), 2);
  EXPECT_FALSE(shown);
  EXPECT_EQ(err_.str().find("vesk settings: --profile: a profile name cannot be empty\n"), 0u)
      << err_.str();
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(SettingsCommandTest, WithoutADisplayTheDialogIsRefusedWithTheFilesPath) {
  EXPECT_EQ(Run({}), 2);
  EXPECT_NE(err_.str().find("no display"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find(File().string()), std::string::npos) << err_.str();
  EXPECT_FALSE(std::filesystem::exists(File()));
}

// The third line has no equals sign. Both --set and the dialog then fail with status 1 and leave
// the bytes alone, since rewriting the file from what was understood could lose that line. Reading
// is more lenient.
TEST_F(SettingsCommandTest, MalformedFileIsReportedAndKept) {
  const std::string content = "[Default]\nTellGag=1\nbroken\n";
  WriteWholeFile(File(), content);
  EXPECT_EQ(Run({"--set", "TellGag=0"}), 1);
  EXPECT_NE(err_.str().find(File().string() + " cannot be read at line 3"), std::string::npos)
      << err_.str();
  EXPECT_NE(err_.str().find("nothing was saved"), std::string::npos) << err_.str();
  EXPECT_EQ(ReadWholeFile(File()), content);

  EXPECT_EQ(Run({}, [](Settings& form) { form.Click("chkSayGag"); }), 1);
  EXPECT_EQ(ReadWholeFile(File()), content);

  // Showing still works, from what can be read.
  EXPECT_EQ(Run({"--show"}), 0);
  EXPECT_NE(out_.str().find("\nTellGag=1\n"), std::string::npos) << out_.str();
}

// The parent of the settings file is itself a regular file, so no file can be made there, whatever
// rights the user running the tests has.
TEST_F(SettingsCommandTest, FileThatCannotBeWrittenFailsTheCommand) {
  WriteWholeFile(directory_.path() / "blocker", "x");
  out_.str("");
  const std::string file = (directory_.path() / "blocker" / "settings.ini").string();
  EXPECT_EQ(RunSettingsCommand({"--settings", file, "--set", "TellGag=1"}, out_, err_, nullptr), 1);
  EXPECT_NE(err_.str().find("cannot be written"), std::string::npos) << err_.str();
}

// Nine runs: a character device, a pipe and a folder, each with setting, showing and the dialog. A
// plain open of a pipe with no writer would block, so the kind must be known before that. The
// message stands alone, without the usage hint that follows a bad argument.
TEST_F(SettingsCommandTest, APathThatIsNoRegularFileIsRefusedWithOneMessage) {
  const auto fifo = directory_.path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto folder = directory_.path() / "folder";
  std::filesystem::create_directory(folder);
  for (const std::filesystem::path& path : {std::filesystem::path("/dev/null"), fifo, folder}) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--set", "TellGag=1"}, {"--show"}, {"--profile", "Mage"}}) {
      SCOPED_TRACE(path.string() + " " + args.front());
      std::vector<std::string> all = {"--settings", path.string()};
      all.insert(all.end(), args.begin(), args.end());
      std::ostringstream out;
      std::ostringstream err;
      // A dialog is offered so that the refusal of the run with only a profile comes from the path
      // and not from a missing display.
      const auto dialog = []() -> std::unique_ptr<UserInterface> {
        return std::make_unique<ScriptedDialog>([](Settings&) {});
      };
      EXPECT_EQ(RunSettingsCommand(all, out, err, dialog), 1);
      EXPECT_EQ(out.str(), "");
      EXPECT_EQ(err.str().find("vesk settings: The settings file " + path.string() + " is a "), 0u)
          << err.str();
      const std::string said = err.str();
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
  }
  // The paths must still be what they were: renaming a new file over the old one would turn the
  // pipe into a regular file.
  EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  EXPECT_EQ(std::filesystem::status("/dev/null").type(), std::filesystem::file_type::character);
}

// Calls the command directly, because Run would add a --settings option, and then the variable
// would not be the only source of the path.
TEST_F(SettingsCommandTest, TheVariableNamesTheFileWhenNoOptionDoes) {
  environment_.Set("VESK_SETTINGS", File().string());
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunSettingsCommand({"--set", "YellGag=1"}, out, err, nullptr), 0) << err.str();
  EXPECT_EQ(Stored("Default", "YellGag"), "1");
}

TEST_F(SettingsCommandTest, OpensTheQtDialogOnADisplay) {
  // The tests run on the offscreen platform, where no window can be seen,
  // so the dialog is made as it would be on a display.
  QTimer::singleShot(0, [] {
    // This runs from the event loop of the modal dialog, while the command is still waiting in it,
    // so the active modal widget is the settings dialog.
    auto* view = dynamic_cast<SettingsDialogView*>(QApplication::activeModalWidget());
    ASSERT_NE(view, nullptr);
    qobject_cast<QPushButton*>(view->widget("OKButton"))->click();
  });
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunSettingsCommand({"--settings", File().string(), "--profile", "Mage"}, out, err,
                               [] { return std::make_unique<QtUserInterface>(); }),
            0)
      << err.str();
  // Nothing was edited: OK alone writes the keys, here with ChatGag's hard default of 1.
  EXPECT_EQ(Stored("Mage", "ChatGag"), "1");
  EXPECT_NE(out.str().find("Saved the settings of profile Mage"), std::string::npos);
}

// Every command that takes a profile refuses the empty name the same way.
TEST_F(SettingsCommandTest, EveryCommandRefusesTheEmptyProfileNameWithOneMessage) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--profile", ""}, {"--profile="}}) {
    EXPECT_EQ(Run(args), 2);
    EXPECT_EQ(err_.str().find("vesk settings: --profile: a profile name cannot be empty\n"), 0u);
    std::vector<std::string> replay = {"game.log"};
    replay.insert(replay.end(), args.begin(), args.end());
    try {
      ParseReplayOptions(replay);
      ADD_FAILURE() << "no InputError";
    } catch (const InputError& error) {
      // The error carries the message without a command's name; the settings command prints the
      // same words after "vesk settings: ".
      EXPECT_STREQ(error.what(), "--profile: a profile name cannot be empty");
    }
  }
}

TEST_F(SettingsCommandTest, WhereNoWindowCanBeSeenTheDialogIsRefusedWithTheFilesPath) {
  // The offscreen platform of the tests shows nothing a person could see.
  std::ostringstream out;
  std::ostringstream err;
  // No factory is passed, so the command's default one decides. Run cannot be used here, as it
  // passes its own.
  EXPECT_EQ(RunSettingsCommand({"--settings", File().string()}, out, err), 2);
  EXPECT_NE(err.str().find("cannot be shown"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find(File().string()), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(File()));
}

// A stream whose every write fails, as standard output on a full disk.
class FailingBuffer final : public std::streambuf {
 protected:
  // The buffer has no room of its own, so the first character written comes here, and the
  // end-of-file answer puts the stream into a failed state.
  int_type overflow(int_type /*c*/) override { return traits_type::eof(); }
};

TEST_F(SettingsCommandTest, ShowThatCannotBeWrittenFailsWithOneMessage) {
  FailingBuffer buffer;
  std::ostream out(&buffer);
  std::ostringstream err;
  EXPECT_EQ(RunSettingsCommand({"--settings", File().string(), "--show"}, out, err, nullptr), 1);
  EXPECT_EQ(err.str(), "vesk settings: the settings could not be written to standard output.\n");
}

// Saving comes before the confirmation, so status 1 here does not mean that the settings were
// lost.
TEST_F(SettingsCommandTest, AConfirmationThatCannotBeWrittenFailsWithOneMessage) {
  FailingBuffer buffer;
  std::ostream out(&buffer);
  std::ostringstream err;
  const int status = RunSettingsCommand(
      {"--settings", File().string()}, out, err, []() -> std::unique_ptr<UserInterface> {
        return std::make_unique<ScriptedDialog>([](Settings& form) { form.Click("chkTellGag"); });
      });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err.str(),
            "vesk settings: the confirmation that they were saved could not be written to "
            "standard output.\n");
  EXPECT_EQ(Stored("Default", "TellGag"), "1");  // saved all the same
}

}  // namespace
}  // namespace vesk
