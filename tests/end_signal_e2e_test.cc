// Special files in the contest directory, in a real terminal: a program
// doing file work ends promptly on SIGINT, SIGTERM or SIGHUP, and
// log_cleanup refuses a source that is no regular file at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "tests/tmux_session.h"

namespace {

using namespace std::chrono_literals;
using e2e::TmuxSession;

e2e::SessionOptions in_directory(const console::testing::TempDir& dir) {
  e2e::SessionOptions options;
  options.directory = dir.path();
  return options;
}

// Checks the exit status once tmux has it (now and then it records none;
// the screen says the rest).
void expect_status(const TmuxSession& s, int expected) {
  for (int tries = 0; tries < 50; ++tries) {
    if (const auto status = s.exit_status()) {
      EXPECT_EQ(*status, expected);
      return;
    }
    std::this_thread::sleep_for(10ms);
  }
}

// Waits until the program has started its terminal (it draws nothing
// before its first key read), then gives it a moment to reach its file.
::testing::AssertionResult started(const TmuxSession& s) {
  const auto deadline = std::chrono::steady_clock::now() + e2e::kDefaultTimeout;
  while (!s.alternate_screen()) {
    if (s.exited()) return ::testing::AssertionFailure() << "ended at once:\n" << s.screen();
    if (std::chrono::steady_clock::now() >= deadline)
      return ::testing::AssertionFailure() << "did not start";
    std::this_thread::sleep_for(20ms);
  }
  std::this_thread::sleep_for(300ms);
  if (s.exited()) return ::testing::AssertionFailure() << "ended:\n" << s.screen();
  return ::testing::AssertionSuccess();
}

// The fault this guards: with HAMDES.DAT a FIFO that nothing writes, the
// logger waited in its open before the band prompt, and SIGINT, SIGTERM
// and SIGHUP were all ignored: only SIGKILL ended it.
TEST(EndSignals, LoggerWaitingOnAFifoEndsOnEachSignal) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    console::testing::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("HAMDES.DAT").c_str(), 0644), 0);
    TmuxSession s("logger", in_directory(dir));
    ASSERT_TRUE(started(s));
    s.send_signal(signal);
    ASSERT_TRUE(s.wait_for_exit(5s)) << s.screen();
    expect_status(s, 128 + signal);
    EXPECT_FALSE(s.alternate_screen());
  }
}

// The fault this guards: with HAMDES.DAT a link to /dev/zero, the logger
// read zero bytes for ever, every signal ignored.
TEST(EndSignals, LoggerReadingADeviceWithoutEndEndsOnASignal) {
  console::testing::TempDir dir;
  std::filesystem::create_symlink("/dev/zero", dir.file("HAMDES.DAT"));
  TmuxSession s("logger", in_directory(dir));
  ASSERT_TRUE(started(s));
  s.send_signal(SIGTERM);
  ASSERT_TRUE(s.wait_for_exit(5s)) << s.screen();
  expect_status(s, 128 + SIGTERM);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("HAMDES.DAT")));
}

// The fault this guards: log_cleanup given a link to /dev/urandom copied
// it without end (gigabytes a minute) and went on after its terminal was
// closed. A source that is no regular file is refused before anything is
// read or written: a device, and a FIFO (whose open would wait).
TEST(EndSignals, CleanupRefusesASourceThatIsNoRegularFile) {
  for (const char* kind : {"link to /dev/urandom", "FIFO"}) {
    SCOPED_TRACE(kind);
    console::testing::TempDir dir;
    if (std::string(kind) == "FIFO")
      ASSERT_EQ(::mkfifo(dir.file("HM20.DAT").c_str(), 0644), 0);
    else
      std::filesystem::create_symlink("/dev/urandom", dir.file("HM20.DAT"));
    TmuxSession s("log_cleanup", in_directory(dir));
    ASSERT_TRUE(s.wait_for("ENTER SOURCE FILE NAME:"));
    s.type("HM20.DAT");
    s.press("Enter");
    ASSERT_TRUE(s.wait_for("Bad file mode at address ", 5s));
    ASSERT_TRUE(s.wait_for_exit(5s));
    expect_status(s, 1);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"HM20.DAT"});
  }
}

// contest_setup in a directory whose HAMDES.DAT is a FIFO: it does not
// wait on it, and writes the new contest in its place.
TEST(EndSignals, SetupDoesNotWaitOnAFifo) {
  console::testing::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("HAMDES.DAT").c_str(), 0644), 0);
  TmuxSession s("contest_setup", in_directory(dir));
  ASSERT_TRUE(s.wait_for("Please type a one line description of the contest:", 5s));
  s.send_signal(SIGTERM);
  ASSERT_TRUE(s.wait_for_exit(5s));
  expect_status(s, 128 + SIGTERM);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("HAMDES.DAT")));
}

// Runs `program` in `dir` from a shell that prints its exit status after
// it ("rc=143"), where the shell's next prompt would go. The shell only
// notes the end signals, so it lives on to print it.
TmuxSession in_shell(const std::string& program, const console::testing::TempDir& dir) {
  e2e::SessionOptions o = in_directory(dir);
  o.args = {"-c", "trap : HUP INT TERM; \"$0\"; echo \"rc=$?\"; sleep 60",
            TmuxSession::program_path(program)};
  return TmuxSession("/bin/sh", o);
}

// An end by signal leaves the last screen as a stop does, with the shell's
// prompt on a row of its own below the last row used, and tells the shell
// which signal it was: the logger's prompt used to land on its softkey
// labels ("rc=0UNDO   2: MODE: ..."), with exit status 0.
TEST(EndSignals, LeaveTheScreenAsAStopDoesAndSayWhichSignal) {
  struct Case {
    const char* program;
    int signal;
    const char* ready;     // the screen shows it once the program waits for a key
    const char* last_row;  // the last row the program wrote on
    int blank_rows = 0;    // then rows left blank above the prompt (an empty answer's)
  };
  const std::string labels =
      "   LAST      PH         LOG      DUPE      BAND      AUTO    OPERATOR";
  const Case cases[] = {
      {"logger", SIGTERM, "SECTIONS WORKED:", labels.c_str()},
      {"logger", SIGHUP, "SECTIONS WORKED:", labels.c_str()},
      {"logger", SIGINT, "SECTIONS WORKED:", labels.c_str()},
      {"logger", SIGTERM, "ENTER NEW BAND:", "ENTER NEW BAND:"},
      {"contest_setup", SIGTERM,
       "description of the contest:", "Please type a one line description of the contest:", 1},
      {"log_cleanup", SIGHUP, "ENTER SOURCE FILE NAME:", "ENTER SOURCE FILE NAME:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " at \"" + c.ready + "\", signal " +
                 std::to_string(c.signal));
    console::testing::TempDir dir;
    dir.write("HAMDES.DAT", contest::testing::ContestFile{.bands = {"20"}}.bytes());
    dir.write("HM20.DAT", contest::testing::blocks(contest::testing::kBlankMarkerRecord));
    TmuxSession s = in_shell(c.program, dir);
    if (std::string(c.ready) == "SECTIONS WORKED:") {
      ASSERT_TRUE(s.wait_for("ENTER NEW BAND:"));
      s.type("20");
      s.press("Enter");
    }
    ASSERT_TRUE(s.wait_for(c.ready));
    s.send_signal(c.signal);
    const std::string rc = "rc=" + std::to_string(128 + c.signal);
    ASSERT_TRUE(s.wait_for(rc));
    const std::vector<std::string> rows = s.rows();
    std::size_t at = 0;
    while (at < rows.size() && rows[at] != rc) ++at;
    ASSERT_TRUE(at > static_cast<std::size_t>(c.blank_rows) && at < rows.size()) << s.screen();
    for (int b = 1; b <= c.blank_rows; ++b) EXPECT_EQ(rows[at - b], "") << s.screen();
    EXPECT_EQ(rows[at - 1 - c.blank_rows], c.last_row) << s.screen();
    for (std::size_t r = at + 1; r < rows.size(); ++r) EXPECT_EQ(rows[r], "") << s.screen();
  }
}

}  // namespace
