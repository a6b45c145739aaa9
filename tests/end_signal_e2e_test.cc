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

}  // namespace
