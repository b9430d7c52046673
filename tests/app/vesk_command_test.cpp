// The vesk command as a process, where the fault is about the process: its
// standard output closed, full or a pipe that its reader closes, and the
// files its options name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/temp_directory.h"

// POSIX leaves the declaration of environ to the program; Spawn passes it on so that the command
// runs with the environment of the test.
extern char** environ;

namespace vesk {
namespace {

namespace fs = std::filesystem;

// What descriptor 1 of the command is: a fresh stdout.bin, nothing at all, /dev/full, where a
// write fails with ENOSPC, or game.log opened for appending. Run maps each value to one file
// action.
enum class StandardOutput { File, Closed, Full, AppendToLog };

// How a run ended and what it wrote. A normal exit leaves signal at 0, and a signal leaves
// exit_status at -1, which WEXITSTATUS cannot yield, so the two cases never look alike.
struct Outcome {
  int exit_status = -1;  // -1 when ended by a signal
  int signal = 0;
  // Filled by Run only for StandardOutput::File, and by RunIntoAShortReader; for the other outputs
  // it stays empty whatever the command wrote.
  std::string out;
  std::string err;
};

// A narration a line: the default settings gag and capture every one.
std::string NarrationLog(int lines) {
  std::string log;
  // With i = 0 this appends 27 bytes: 23 of text, 2 of line end and the 2 of the prompt "> ",
  // which stands before the next line. The byte count that the summary test expects rests on this.
  for (int i = 0; i < lines; ++i) log += "Aelis narrates 'line " + std::to_string(i) + "'\r\n> ";
  return log;
}

// Polls rather than blocks, since waitpid has no timeout of its own, and returns the raw wait
// status for Decode to take apart. On a timeout the child is killed and then reaped by a blocking
// wait, so the outcome carries SIGKILL and the child is not left behind.
int WaitBounded(pid_t child) {
  // Bounds the wait so that a hang fails the test instead of stalling it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child still runs; status is filled in once it has
  // ended.
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      // Not fatal, so the caller still gets a status and goes on to read what the command left.
      ADD_FAILURE() << "vesk did not end";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status;
}

// WEXITSTATUS has a meaning only when WIFEXITED holds, and WTERMSIG only when WIFSIGNALED does,
// hence the two tests. An exit with 1 gives exit_status 1 and signal 0; death by SIGPIPE gives -1
// and SIGPIPE. The caller fills in the texts.
Outcome Decode(int status) {
  Outcome outcome;
  if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  return outcome;
}

// Runs the command as a child process in the test's own folder. Each runner builds a list of file
// actions, which the child carries out in the order they were added before the command starts, and
// hands it to Spawn. Run and RunIntoAShortReader then wait and return an Outcome; StartStalled
// returns while the child still runs, so its caller has to wait for it and close the reading end.
class VeskCommandTest : public ::testing::Test {
 protected:
  fs::path Path(const std::string& name) const { return folder_.path() / name; }

  // Runs "vesk ARGS" in the test's folder; standard error is kept.
  Outcome Run(const std::vector<std::string>& arguments,
              StandardOutput output = StandardOutput::File) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The folder becomes the child's working directory, so a plain name such as game.log in ARGS
    // means the file that Path("game.log") names here.
    posix_spawn_file_actions_addchdir_np(&actions, folder_.path().c_str());
    // A command that reads standard input sees its end at once rather than waiting for a terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string out = Path("stdout.bin").string();
    const std::string log = Path("game.log").string();
    switch (output) {
      case StandardOutput::File:
        // O_TRUNC lets a second run in the same test start from an empty file, as the summary test
        // needs.
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        break;
      case StandardOutput::Closed:
        // The child has no descriptor 1 at all, so a write to it fails with EBADF, "Bad file
        // descriptor".
        posix_spawn_file_actions_addclose(&actions, 1);
        break;
      case StandardOutput::Full:
        // /dev/full opens without error and fails only when written to, so the fault appears at
        // the write and not at the start.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
        break;
      case StandardOutput::AppendToLog:
        // Neither O_CREAT nor O_TRUNC: game.log has to exist already, and opening it leaves its
        // bytes alone, so a change to it comes from the command itself.
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_APPEND, 0);
        break;
    }
    const std::string err = Path("stderr.txt").string();
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t child = Spawn(arguments, actions);
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome = Decode(WaitBounded(child));
    // Both files are complete only once the child has ended, so they are read after WaitBounded.
    if (output == StandardOutput::File) outcome.out = ReadWholeFile(out);
    outcome.err = ReadWholeFile(err);
    return outcome;
  }

  // Starts "vesk ARGS" with a standard output that nobody reads, so that it
  // stops once the pipe is full; returns its process and the pipe's ends.
  pid_t StartStalled(const std::vector<std::string>& arguments, int ends[2]) {
    EXPECT_EQ(::pipe(ends), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder_.path().c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The copy to descriptor 1 has to come before the close of ends[1], which would otherwise
    // leave nothing to copy.
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    const pid_t child = Spawn(arguments, actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    // ends[0] is still open and unread. While it has a reader the full pipe blocks the child;
    // closing it would end the child with SIGPIPE instead, so the caller closes it only after the
    // wait.
    return child;
  }

  // Runs "vesk ARGS | head -c BYTES".
  Outcome RunIntoAShortReader(const std::vector<std::string>& arguments, std::size_t bytes) {
    // The test reads, closes its end and only then waits. If it waited first, a child with more to
    // write would sit on the full pipe until WaitBounded killed it.
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder_.path().c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    // If the child kept this copy of the reading end, the pipe would still have a reader after the
    // test closed its own, and SIGPIPE would never come.
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    const std::string err = Path("stderr.txt").string();
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t child = Spawn(arguments, actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    std::string seen(bytes, '\0');
    std::size_t got = 0;
    while (got < bytes) {
      // A pipe may hand over fewer bytes than asked for, so the loop continues at got. A result of
      // 0 is the end of the output, seen only because the test has closed its own copy of the
      // writing end; -1 is an error. Both stop the loop.
      const ssize_t n = ::read(ends[0], seen.data() + got, bytes - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(ends[0]);
    Outcome outcome = Decode(WaitBounded(child));
    // Cut to what arrived, so that the zero bytes that seen was filled with do not count as
    // output.
    outcome.out = seen.substr(0, got);
    outcome.err = ReadWholeFile(err);
    return outcome;
  }

  // gtest builds a new fixture for each test, so files that one test writes are not in the folder
  // of the next.
  TempDirectory folder_;

  // Starts the command and returns its process id without waiting. posix_spawn takes the path as
  // given, with no search of PATH, and the same path serves as argv[0].
  static pid_t Spawn(const std::vector<std::string>& arguments,
                     const posix_spawn_file_actions_t& actions) {
    std::vector<std::string> words = {VESK_COMMAND};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers are taken only when words is complete: a growing vector moves its strings, and
    // argv would be left pointing at the old ones. The null pointer after them marks the end of
    // the list for the new process.
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    EXPECT_EQ(::posix_spawn(&child, VESK_COMMAND, &actions, nullptr, argv.data(), environ), 0);
    return child;
  }
};

// One message naming the output, exit status 1, and no summary.
struct WriteFailure {
  // Becomes the last part of the test's name, so it has to be unique within its table and hold
  // only letters, digits and underscores.
  const char* label;
  std::vector<std::string> arguments;
  StandardOutput output;
  // The whole of standard error, compared for equality, so a summary or a second message fails the
  // test.
  const char* message;
};

// gtest finds this overload through the argument's namespace and prints the label for a parameter
// instead of the bytes of the struct.
void PrintTo(const WriteFailure& item, std::ostream* out) { *out << item.label; }

// Joins the runners of VeskCommandTest with a table row from GetParam(). More than one table can
// feed the same test body, as the Qt rows do.
class VeskWriteFailureTest : public VeskCommandTest,
                             public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(VeskWriteFailureTest, SaysWhichOutputFailedAndExitsWithOne) {
  // Both inputs are written for each row, whichever its arguments name, so that the output is the
  // only thing that can fail.
  WriteWholeFile(Path("game.log"), NarrationLog(2000));
  WriteWholeFile(Path("s.jsonl"), "{\"session\": 1}\n{\"event\": \"OpenThread\", \"H\": 1}\n");
  const Outcome outcome = Run(GetParam().arguments, GetParam().output);
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_EQ(outcome.err, GetParam().message);
}

// The rows with --summary also pin that a failed write drops the summary they ask for. In
// FullCaptureFile and FullTrace standard output works, so the message has to name the option and
// its file rather than the stream.
INSTANTIATE_TEST_SUITE_P(
    Table, VeskWriteFailureTest,
    ::testing::Values(
        WriteFailure{"FullStandardOutput",
                     {"replay", "--summary", "game.log"},
                     StandardOutput::Full,
                     "vesk: standard output: cannot write: No space left on device\n"},
        WriteFailure{"ClosedStandardOutput",
                     {"replay", "--summary", "game.log"},
                     StandardOutput::Closed,
                     "vesk: standard output: cannot write: Bad file descriptor\n"},
        WriteFailure{"FullCaptureFile",
                     {"replay", "--summary", "--capture", "/dev/full", "game.log"},
                     StandardOutput::File,
                     "vesk: --capture /dev/full: cannot write: No space left on device\n"},
        WriteFailure{"FullTrace",
                     {"replay", "--script", "s.jsonl", "--trace", "/dev/full"},
                     StandardOutput::File,
                     "vesk: --trace /dev/full: cannot write: No space left on device\n"},
        WriteFailure{"HelpOnAClosedStandardOutput",
                     {"--help"},
                     StandardOutput::Closed,
                     "vesk: standard output: cannot write: Bad file descriptor\n"},
        WriteFailure{"ReplayHelpOnAFullStandardOutput",
                     {"replay", "--help"},
                     StandardOutput::Full,
                     "vesk: standard output: cannot write: No space left on device\n"}),
    [](const auto& info) { return std::string(info.param.label); });

#ifdef VESK_WITH_QT
// Adds rows to the same test under a second prefix, in builds with Qt only. The settings command
// words this failure in its own way, while proxy and serve-log give the same message as replay.
INSTANTIATE_TEST_SUITE_P(
    QtCommands, VeskWriteFailureTest,
    ::testing::Values(
        WriteFailure{"SettingsHelpOnAFullStandardOutput",
                     {"settings", "--help"},
                     StandardOutput::Full,
                     "vesk settings: the usage could not be written to standard output.\n"},
        WriteFailure{"ProxyHelpOnAFullStandardOutput",
                     {"proxy", "--help"},
                     StandardOutput::Full,
                     "vesk: standard output: cannot write: No space left on device\n"},
        WriteFailure{"ServeLogHelpOnAFullStandardOutput",
                     {"serve-log", "-h"},
                     StandardOutput::Full,
                     "vesk: standard output: cannot write: No space left on device\n"}),
    [](const auto& info) { return std::string(info.param.label); });
#endif

// Each command's help: its usage on standard output, nothing on standard
// error, exit status 0.
struct HelpCase {
  const char* label;
  std::vector<std::string> arguments;
  const char* usage;  // how the usage begins
};

void PrintTo(const HelpCase& item, std::ostream* out) { *out << item.label; }

class VeskHelpTest : public VeskCommandTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(VeskHelpTest, PrintsTheUsageOnStandardOutput) {
  const Outcome outcome = Run(GetParam().arguments);
  EXPECT_EQ(outcome.exit_status, 0);
  // Only the beginning is compared, so a new option in the help does not fail the test; the whole
  // output is printed when the check fails.
  EXPECT_TRUE(outcome.out.starts_with(GetParam().usage)) << outcome.out;
  EXPECT_EQ(outcome.err, "");
}

// ReplayAfterAFault puts an unknown option before -h. The request for help wins over the fault,
// although --fast without it is a usage error in the table further down.
INSTANTIATE_TEST_SUITE_P(
    Table, VeskHelpTest,
    ::testing::Values(HelpCase{"Vesk", {"--help"}, "usage: vesk COMMAND"},
                      HelpCase{"Replay", {"replay", "--help"}, "usage: vesk replay"},
                      HelpCase{
                          "ReplayAfterAFault", {"replay", "--fast", "-h"}, "usage: vesk replay"}),
    [](const auto& info) { return std::string(info.param.label); });

#ifdef VESK_WITH_QT
INSTANTIATE_TEST_SUITE_P(
    QtCommands, VeskHelpTest,
    ::testing::Values(HelpCase{"Settings", {"settings", "--help"}, "usage: vesk settings"},
                      HelpCase{"Proxy", {"proxy", "--help"}, "usage: vesk proxy"},
                      HelpCase{"ServeLog", {"serve-log", "--help"}, "usage: vesk serve-log"}),
    [](const auto& info) { return std::string(info.param.label); });
#endif

// A usage error: one message, then the hint to the command's help, on
// standard error; nothing on standard output; exit status 2.
struct UsageCase {
  const char* label;
  std::vector<std::string> arguments;
  // The message and the hint with their line ends, compared as a whole.
  const char* err;
};

void PrintTo(const UsageCase& item, std::ostream* out) { *out << item.label; }

class VeskUsageErrorTest : public VeskCommandTest,
                           public ::testing::WithParamInterface<UsageCase> {};

TEST_P(VeskUsageErrorTest, SaysWhatIsWrongAndWhereTheUsageIs) {
  const Outcome outcome = Run(GetParam().arguments);
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_EQ(outcome.err, GetParam().err);
  EXPECT_EQ(outcome.out, "");
}

// The hint follows the command that was reached: an unknown command points to 'vesk --help', a
// fault after replay to 'vesk replay --help'. "replays" shows that a longer word is not taken for
// the command it begins with.
INSTANTIATE_TEST_SUITE_P(
    Table, VeskUsageErrorTest,
    ::testing::Values(
        UsageCase{"UnknownCommand",
                  {"replays"},
                  "vesk: unknown command \"replays\"\nTry 'vesk --help'.\n"},
        UsageCase{"ReplayUnknownOption",
                  {"replay", "--fast", "game.log"},
                  "vesk: --fast: unknown option\nTry 'vesk replay --help'.\n"},
        UsageCase{"ReplayWithoutALog",
                  {"replay"},
                  "vesk: replay: expected a LOG file, '-' or --script FILE --trace OUT\nTry 'vesk "
                  "replay --help'.\n"}),
    [](const auto& info) { return std::string(info.param.label); });

#ifdef VESK_WITH_QT
// These commands put their own name before the colon, as in "vesk settings: ", where replay writes
// only "vesk: ". The rows cover values as well as names: TellGag=yes is refused because a switch
// takes 0 or 1, and --profile= because its value is empty.
INSTANTIATE_TEST_SUITE_P(
    QtCommands, VeskUsageErrorTest,
    ::testing::Values(
        UsageCase{"SettingsUnknownOption",
                  {"settings", "--fast"},
                  "vesk settings: --fast: unknown option\nTry 'vesk settings --help'.\n"},
        UsageCase{"SettingsBadSwitch",
                  {"settings", "--settings", "s.ini", "--set", "TellGag=yes"},
                  "vesk settings: --set TellGag=yes: TellGag is a switch and takes 0 or 1\nTry "
                  "'vesk settings --help'.\n"},
        UsageCase{"ProxyUnknownOption",
                  {"proxy", "127.0.0.1:4000", "--fast"},
                  "vesk proxy: --fast: unknown option\nTry 'vesk proxy --help'.\n"},
        UsageCase{"ProxyEmptyProfile",
                  {"proxy", "127.0.0.1:4000", "--profile="},
                  "vesk proxy: --profile: a profile name cannot be empty\nTry 'vesk proxy "
                  "--help'.\n"},
        UsageCase{"ServeLogWithoutALog",
                  {"serve-log"},
                  "vesk serve-log: expected LOG, the log to play\nTry 'vesk serve-log --help'.\n"}),
    [](const auto& info) { return std::string(info.param.label); });
#endif

// An empty list leaves argv with the command's path alone. The usage that --help sends to standard
// output with status 0 counts as an error here.
TEST_F(VeskCommandTest, WithoutACommandTheUsageGoesToStandardErrorWithStatusTwo) {
  const Outcome outcome = Run({});
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_TRUE(outcome.err.starts_with("usage: vesk COMMAND")) << outcome.err;
  EXPECT_EQ(outcome.out, "");
}

// The log comes to about 6.3 million bytes, so the replay still has work to do when the reader
// leaves after 100. Ending by SIGPIPE, with nothing on standard error, means that the command did
// not turn the closed pipe into a write failure with status 1, as it does for a full or closed
// output.
TEST_F(VeskCommandTest, AReaderThatStopsEndsTheReplayQuietly) {
  WriteWholeFile(Path("game.log"), NarrationLog(200000));
  const Outcome outcome = RunIntoAShortReader({"replay", "game.log"}, 100);
  EXPECT_EQ(outcome.out.size(), 100u);
  EXPECT_EQ(outcome.signal, SIGPIPE);
  EXPECT_EQ(outcome.err, "");
}

// Standard output fails here, not the capture file, yet the old capture has to survive. The loop
// then looks for a leftover whose name begins with .capture.txt, the form of the temporary file
// that the next test waits for.
TEST_F(VeskCommandTest, AFailedWriteLeavesTheCaptureFileAsItWas) {
  WriteWholeFile(Path("game.log"), NarrationLog(2000));
  WriteWholeFile(Path("capture.txt"), "yesterday's capture");
  EXPECT_EQ(
      Run({"replay", "--capture", "capture.txt", "game.log"}, StandardOutput::Full).exit_status, 1);
  EXPECT_EQ(ReadWholeFile(Path("capture.txt")), "yesterday's capture");
  for (const auto& entry : fs::directory_iterator(folder_.path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".capture.txt"))
        << entry.path() << " was left behind";
  }
}

// The command has to be caught in the middle of its work. StartStalled holds it on a full pipe,
// the loop waits until its temporary file has appeared, and only then is SIGTERM sent; sent
// earlier, it could arrive before there was anything to remove, and the test would prove nothing.
TEST_F(VeskCommandTest, ARunStoppedByASignalLeavesNoTemporaryFile) {
  WriteWholeFile(Path("game.log"), NarrationLog(200000));
  WriteWholeFile(Path("capture.txt"), "yesterday's capture");
  int ends[2];
  const pid_t child = StartStalled({"replay", "--capture", "capture.txt", "game.log"}, ends);
  const auto temporary_exists = [this] {
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      // Only the beginning is matched, since the rest of the temporary name is the command's
      // choice.
      if (entry.path().filename().string().starts_with(".capture.txt.")) return true;
    }
    return false;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!temporary_exists() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Tells a file that appeared from a loop that ran out of time.
  ASSERT_TRUE(temporary_exists());
  ::kill(child, SIGTERM);
  // The wait comes before the close of ends[0], so that the child cannot end by SIGPIPE instead of
  // SIGTERM.
  const Outcome outcome = Decode(WaitBounded(child));
  ::close(ends[0]);
  // The command removes its file and still ends by the signal, so whoever started it sees SIGTERM
  // and not an exit status.
  EXPECT_EQ(outcome.signal, SIGTERM);
  EXPECT_FALSE(temporary_exists());
  EXPECT_EQ(ReadWholeFile(Path("capture.txt")), "yesterday's capture");
}

// Refused before anything is written: exit status 2, one message, the input
// as it was.
struct RefusedOutput {
  const char* label;
  std::vector<std::string> arguments;
  StandardOutput output;
  const char* message;
};

void PrintTo(const RefusedOutput& item, std::ostream* out) { *out << item.label; }

class VeskRefusedOutputTest : public VeskCommandTest,
                              public ::testing::WithParamInterface<RefusedOutput> {};

TEST_P(VeskRefusedOutputTest, LeavesTheInputUntouched) {
  const std::string log = NarrationLog(20);
  const std::string script = "{\"session\": 1}\n";
  WriteWholeFile(Path("game.log"), log);
  WriteWholeFile(Path("s.jsonl"), script);
  // Neither a second name for the same file nor a link to it can be recognised by comparing paths
  // as text, so the rows that use them pass only if the files themselves are compared.
  fs::create_hard_link(Path("game.log"), Path("hard.log"));
  // A relative target counts from the folder that holds the link, so the bare name is enough.
  fs::create_symlink("s.jsonl", Path("soft.jsonl"));
  const Outcome outcome = Run(GetParam().arguments, GetParam().output);
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_EQ(outcome.err, GetParam().message);
  // Run does not read back the output of the AppendToLog rows; for them the comparison of game.log
  // below is what would show stray output.
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(ReadWholeFile(Path("game.log")), log);
  EXPECT_EQ(ReadWholeFile(Path("s.jsonl")), script);
}

// Messages repeat each name as it was typed, "./game.log" included. In TraceIsStandardOutput,
// /dev/stdout leads to game.log, which that script run does not read: the trace is refused for
// sharing a file with standard output, not with an input. The stdout.bin of the last row is the
// file that Run opens for descriptor 1.
INSTANTIATE_TEST_SUITE_P(
    Table, VeskRefusedOutputTest,
    ::testing::Values(
        RefusedOutput{"CaptureIsTheLog",
                      {"replay", "--capture", "game.log", "game.log"},
                      StandardOutput::File,
                      "vesk: --capture game.log: is the same file as the log game.log\n"},
        RefusedOutput{"CaptureIsAHardLinkOfTheLog",
                      {"replay", "--capture", "hard.log", "./game.log"},
                      StandardOutput::File,
                      "vesk: --capture hard.log: is the same file as the log ./game.log\n"},
        RefusedOutput{"TraceIsTheScript",
                      {"replay", "--script", "s.jsonl", "--trace", "./s.jsonl"},
                      StandardOutput::File,
                      "vesk: --trace ./s.jsonl: is the same file as the script s.jsonl\n"},
        RefusedOutput{"TraceIsALinkToTheScript",
                      {"replay", "--script", "s.jsonl", "--trace", "soft.jsonl"},
                      StandardOutput::File,
                      "vesk: --trace soft.jsonl: is the same file as the script s.jsonl\n"},
        RefusedOutput{"TraceIsStandardOutput",
                      {"replay", "--script", "s.jsonl", "--trace", "/dev/stdout"},
                      StandardOutput::AppendToLog,
                      "vesk: --trace /dev/stdout: is the same file as standard output\n"},
        RefusedOutput{"StandardOutputIsTheLog",
                      {"replay", "game.log"},
                      StandardOutput::AppendToLog,
                      "vesk: standard output is the same file as the log game.log\n"},
        RefusedOutput{"CaptureWithoutAName",
                      {"replay", "--capture=", "game.log"},
                      StandardOutput::File,
                      "vesk: --capture: needs a file name\n"},
        RefusedOutput{"CaptureIsStandardOutput",
                      {"replay", "--capture", "stdout.bin", "game.log"},
                      StandardOutput::File,
                      "vesk: --capture stdout.bin: is the same file as standard output\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// Three narrations of 27 bytes and one spoken line of 16 make 81 + 16 = 97 bytes. The narrations
// are gagged and captured, hence 3 removed and 3 captured, and the spoken line is the 1 shown. The
// first run pins that standard error stays empty without --summary.
TEST_F(VeskCommandTest, TheSummaryCountsWhatWasShownAndRemoved) {
  WriteWholeFile(Path("game.log"), NarrationLog(3) + "You say 'hi'\r\n> ");
  const Outcome quiet = Run({"replay", "--capture", "/dev/null", "game.log"});
  EXPECT_EQ(quiet.exit_status, 0);
  EXPECT_EQ(quiet.err, "");
  const Outcome outcome = Run({"replay", "--summary", "--capture", "/dev/null", "game.log"});
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.err,
            "vesk: 97 bytes, 4 lines in; 1 shown, 3 removed (gagged or blank); 3 captured\n");
  EXPECT_TRUE(outcome.out.ends_with("You say 'hi'\r\n> ")) << outcome.out;
}

TEST_F(VeskCommandTest, AFailedEventIsNamedAndTheReplayExitsWithOne) {
  WriteWholeFile(Path("game.log"), NarrationLog(3));
  // Since plain is a regular file, no path below it can exist, so plain/settings.ini cannot be
  // opened whatever rights the test runs with.
  WriteWholeFile(Path("plain"), "a file where a folder should be");
  const Outcome outcome =
      Run({"replay", "--profile", "Mage", "--settings", "plain/settings.ini", "game.log"});
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_TRUE(outcome.err.starts_with("vesk: OnConnect failed: ")) << outcome.err;
}

// The clock fixes the name of the window log: 22 December 2026 gives Dec2226.txt, from month, day
// and two-digit year. No folder called missing exists, and the command reports that it cannot open
// the log there.
TEST_F(VeskCommandTest, AWindowLogThatCannotBeWrittenIsNamedAndTheReplayExitsWithOne) {
  WriteWholeFile(Path("game.log"), NarrationLog(3));
  const Outcome outcome = Run({"replay", "--clock", "2026-12-22T14:05:09", "--set",
                               "SaveVeskToDisk=1", "--set", "LogToDirectory=missing", "game.log"});
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_EQ(outcome.err,
            "vesk: cannot open the log file missing/Dec2226.txt; the window is not logged\n");
}

// The log is stored under the very name that this clock gives the window log, so logging would
// write into the file being read. The command declines the window log, exits with 1 and leaves the
// log's bytes as they were.
TEST_F(VeskCommandTest, AWindowLogOnTheLogBeingReplayedIsNotStarted) {
  const std::string log = NarrationLog(3);
  WriteWholeFile(Path("Dec2226.txt"), log);
  const Outcome outcome = Run({"replay", "--clock", "2026-12-22T14:05:09", "--set",
                               "SaveVeskToDisk=1", "--capture", "/dev/null", "Dec2226.txt"});
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_EQ(outcome.err,
            "vesk: the log file Dec2226.txt is an input of this run; the window is not logged\n");
  EXPECT_EQ(ReadWholeFile(Path("Dec2226.txt")), log);
}

// A window log on a file that the run writes otherwise would be lost to it
// (the capture file and the trace replace theirs at the end) or mixed into
// it (standard output): it is not started.
struct WindowLogOnAnOutput {
  const char* label;
  std::vector<std::string> arguments;
  const char* link_to;   // what the window log's name links to, if anything
  const char* settings;  // the settings file Jan0126.txt, if any
  // In the rows below, 1 for a replayed log and 0 for a script, although both put the same kind of
  // message on standard error.
  int exit_status;
  const char* err;
  const char* output;  // the output that must hold no narration, but its own
};

void PrintTo(const WindowLogOnAnOutput& item, std::ostream* out) { *out << item.label; }

class VeskWindowLogOnAnOutputTest : public VeskCommandTest,
                                    public ::testing::WithParamInterface<WindowLogOnAnOutput> {};

// Jan0126.txt is the name that 1 January 2026 gives. The log rows set that day with --clock; the
// script row sets no clock and arrives at the same name.
TEST_P(VeskWindowLogOnAnOutputTest, IsNotStarted) {
  WriteWholeFile(Path("game.log"), NarrationLog(3));
  WriteWholeFile(Path("s.jsonl"),
                 "{\"store\": {\"Default\": {\"SaveVeskToDisk\": \"1\"}}}\n{\"session\": 1}\n"
                 "{\"event\": \"OnConnect\", \"H\": 1}\n{\"event\": \"MUDInput\", \"H\": 1, "
                 "\"P\": \"> Aelis narrates 'x'\\r\\n> \"}\n");
  // A link to stdout.bin dangles at first; Run creates that file before the command starts, so the
  // link resolves by the time the command looks.
  if (GetParam().link_to != nullptr) fs::create_symlink(GetParam().link_to, Path("Jan0126.txt"));
  if (GetParam().settings != nullptr) WriteWholeFile(Path("Jan0126.txt"), GetParam().settings);
  const Outcome outcome = Run(GetParam().arguments);
  EXPECT_EQ(outcome.exit_status, GetParam().exit_status);
  EXPECT_EQ(outcome.err, GetParam().err);
  const std::string output = ReadWholeFile(Path(GetParam().output));
  // An empty file would pass the search below without proving anything.
  EXPECT_FALSE(output.empty());
  // Looks for the narration right after the escape sequence ESC[0m, not for the bare words, which
  // a trace may hold as part of its own record.
  EXPECT_EQ(output.find("\x1b[0mAelis narrates"), std::string::npos) << output;
}

// The clash is with a file named by --capture, with standard output reached through a link, and
// with the trace of a script whose store switches SaveVeskToDisk on.
INSTANTIATE_TEST_SUITE_P(
    Table, VeskWindowLogOnAnOutputTest,
    ::testing::Values(
        WindowLogOnAnOutput{"CaptureFile",
                            {"replay", "--clock", "2026-01-01T14:05:09", "--set",
                             "SaveVeskToDisk=1", "--capture", "Jan0126.txt", "game.log"},
                            nullptr,
                            nullptr,
                            1,
                            "vesk: the log file Jan0126.txt is an output of this run; the window "
                            "is not logged\n",
                            "stdout.bin"},
        WindowLogOnAnOutput{"StandardOutput",
                            {"replay", "--clock", "2026-01-01T14:05:09", "--set",
                             "SaveVeskToDisk=1", "--capture", "/dev/null", "game.log"},
                            "stdout.bin",
                            nullptr,
                            1,
                            "vesk: the log file Jan0126.txt is an output of this run; the window "
                            "is not logged\n",
                            "stdout.bin"},
        WindowLogOnAnOutput{"Trace",
                            {"replay", "--script", "s.jsonl", "--trace", "Jan0126.txt"},
                            nullptr,
                            nullptr,
                            0,
                            "vesk: the log file Jan0126.txt is an output of this run; the window "
                            "is not logged\n",
                            "Jan0126.txt"}),
    [](const auto& info) { return std::string(info.param.label); });

// Here the file is an input: Jan0126.txt holds the settings, and its own SaveVeskToDisk=1 is what
// asks for the window log. Afterwards it must still have contents and no narration among them.
INSTANTIATE_TEST_SUITE_P(SettingsFileTable, VeskWindowLogOnAnOutputTest,
                         ::testing::Values(WindowLogOnAnOutput{
                             "SettingsFile",
                             {"replay", "--clock", "2026-01-01T14:05:09", "--profile", "Default",
                              "--settings", "Jan0126.txt", "--capture", "/dev/null", "game.log"},
                             nullptr,
                             "[Default]\nSaveVeskToDisk=1\n",
                             1,
                             "vesk: the log file Jan0126.txt is an input of this run; the window "
                             "is not logged\n",
                             "Jan0126.txt"}),
                         [](const auto& info) { return std::string(info.param.label); });

// LogToFilename=yyyy-mm-dd turns the clock's day into 2026-12-22, .txt is added, and --log-dir
// puts the file in logs. With --summary its name ends the summary line.
TEST_F(VeskCommandTest, ALogReplayWritesWindowLogsToTheLogFolderAndNamesThem) {
  WriteWholeFile(Path("game.log"), NarrationLog(3));
  fs::create_directory(Path("logs"));
  const Outcome outcome =
      Run({"replay", "--summary", "--clock", "2026-12-22T14:05:09", "--set", "SaveVeskToDisk=1",
           "--set", "LogToFilename=yyyy-mm-dd", "--log-dir", "logs", "game.log"});
  EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
  EXPECT_TRUE(fs::exists(Path("logs/2026-12-22.txt")));
  EXPECT_TRUE(outcome.err.ends_with("; window log logs/2026-12-22.txt\n")) << outcome.err;
}

// The settings come from the script's store line, and without --clock the day is 1 January 2026.
// No summary is asked for, yet the window log is still named, on a line of its own.
TEST_F(VeskCommandTest, AScriptWritesWindowLogsToTheLogFolderAndNamesThem) {
  WriteWholeFile(Path("s.jsonl"),
                 "{\"store\": {\"Default\": {\"SaveVeskToDisk\": \"1\", \"LogToFilename\": "
                 "\"yyyy-mm-dd\"}}}\n{\"session\": 1}\n{\"event\": \"OnConnect\", \"H\": 1}\n");
  fs::create_directory(Path("logs"));
  const Outcome outcome =
      Run({"replay", "--script", "s.jsonl", "--trace", "t.jsonl", "--log-dir", "logs"});
  EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
  EXPECT_TRUE(fs::exists(Path("logs/2026-01-01.txt")));
  EXPECT_EQ(outcome.err, "vesk: window log logs/2026-01-01.txt\n");
}

// Status 2 as for a usage error, but with the message alone and no hint to the help.
TEST_F(VeskCommandTest, ALogFolderThatIsNoFolderIsRefused) {
  WriteWholeFile(Path("game.log"), NarrationLog(3));
  const Outcome outcome = Run({"replay", "--log-dir", "nowhere", "game.log"});
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_EQ(outcome.err, "vesk: --log-dir nowhere: is not a folder\n");
}

}  // namespace
}  // namespace vesk
