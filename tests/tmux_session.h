// End-to-end test harness: runs a built program in a private tmux server
// with a pane of 80x25, types keys into it and reads the screen back.
//
// Each session has its own server on its own socket, so tests can run in
// parallel and need no controlling terminal and no standard input. The pane
// stays after the program ends, so its last screen and its exit status can
// still be read.
//
//   #include "tests/tmux_session.h"
//
//   TEST(LoggerSession, AsksForTheBand) {
//     console::testing::TempDir dir;                     // or any directory
//     e2e::TmuxSession s("logger", e2e::SessionOptions().in(dir.path()).at_time(
//                                      "1985-01-15 14:02:00"));
//     ASSERT_TRUE(s.wait_for("Band"));                   // prints the screen on failure
//     s.type("20");
//     s.press("Enter");
//     s.press("F8");
//     ASSERT_TRUE(s.wait_for_exit());
//     EXPECT_EQ(s.exit_status(), 0);
//     EXPECT_EQ(s.row(25), "...");                       // rows count from 1
//   }
//
// Options may also be given with designated initializers:
//   e2e::TmuxSession s("logger", {.directory = dir.path(), .rows = 24});
//
// Programs are found in the directory named by the environment variable
// BIN_DIR (CTest sets it to the build's bin directory), or else next to the
// test binary; an absolute path is taken as it is.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;

// How long the waits give a program by default; generous for loaded CI.
inline constexpr std::chrono::milliseconds kDefaultTimeout = 10s;

struct SessionOptions {
  // Working directory of the program ("" or "." : the test's own).
  std::string directory;
  std::vector<std::string> args;
  // Runs the program with a fake clock (libfaketime): "1985-01-15 14:02:00"
  // starts the clock there when the program starts and lets it run, as
  // the faketime command does; with `freeze_time` it stays at that moment.
  // Empty: the real clock.
  std::string fake_time;
  bool freeze_time = false;
  int columns = 80;
  int rows = 25;
  // Extra "NAME=value" settings for the program's environment.
  std::vector<std::string> environment;
  // TERM inside the pane.
  std::string term = "tmux-256color";
  // A UTF-8 locale (C.UTF-8) when true, the plain C locale otherwise.
  bool utf8 = true;

  // Setters for one-line use: SessionOptions().in(dir).at_time("...").
  SessionOptions& in(std::string dir) {
    directory = std::move(dir);
    return *this;
  }
  SessionOptions& with_args(std::vector<std::string> a) {
    args = std::move(a);
    return *this;
  }
  SessionOptions& at_time(std::string t) {
    fake_time = std::move(t);
    return *this;
  }
  SessionOptions& frozen_at(std::string t) {
    fake_time = std::move(t);
    freeze_time = true;
    return *this;
  }
  SessionOptions& size(int c, int r) {
    columns = c;
    rows = r;
    return *this;
  }
  SessionOptions& with_env(std::string name_value) {
    environment.push_back(std::move(name_value));
    return *this;
  }
  SessionOptions& with_term(std::string t) {
    term = std::move(t);
    return *this;
  }
  SessionOptions& ascii_locale() {
    utf8 = false;
    return *this;
  }
};

// How a test's contest session keeps its fake clock.
enum class Clock { kRunning, kFrozen };

// The options of most contest tests: the program runs in `directory` on a
// fake clock that starts at 1985-01-15 14:02:00 UTC and runs on from there
// (kFrozen: stays there). TZ is UTC, as libfaketime reads the fake time in
// the program's time zone.
SessionOptions contest_session(const std::string& directory, Clock clock = Clock::kRunning);

// The texts that a row of rows_with_attributes() shows in reverse video
// (and nothing else), left to right.
std::vector<std::string> reverse_video_spans(const std::string& row_with_attributes);

class TmuxSession {
 public:
  // Starts `program` (a name in BIN_DIR, or an absolute path) in a fresh
  // server. Throws std::runtime_error when tmux cannot start it.
  explicit TmuxSession(const std::string& program, SessionOptions options = {});
  ~TmuxSession();  // kills the server, whether the program still runs or not
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // The absolute path of program `name`: BIN_DIR + "/" + name.
  static std::string program_path(const std::string& name);

  // Types `text` as literal characters (UTF-8 for non-ASCII ones).
  void type(std::string_view text);
  // Presses keys given by tmux key names: "Enter", "Escape", "Tab",
  // "BSpace", "F1".."F10", "Up", "Down", "Left", "Right", "Home", "End",
  // "IC" (Ins), "DC" (Del), "C-c", "C-Home", "C-End", "C-Left", "C-Right".
  void press(std::string_view key);
  // Several keys in one go: they may reach the program in one read, as
  // quickly typed keys do.
  void press(std::initializer_list<std::string_view> keys);
  // Sends `bytes` to the program exactly as they are, in one write: the
  // bytes a terminal sends for one key (an escape sequence, a character in
  // the locale's encoding) or for a burst of keys. Any byte goes, 0-255.
  void send_bytes(std::string_view bytes);
  // Sends the bytes one at a time, each write at least `gap` after the one
  // before, as keys typed by hand arrive.
  void send_bytes_apart(std::string_view bytes, std::chrono::milliseconds gap);

  // Waits until the screen shows `text`: the rows with their trailing
  // blanks, joined with '\n' (so "Name: " matches a prompt at a row end,
  // and a text holding '\n' spans rows). On timeout the failure carries
  // the screen. Pick a text the screen did not show before the key that
  // should bring it.
  ::testing::AssertionResult wait_for(std::string_view text,
                                      std::chrono::milliseconds timeout = kDefaultTimeout);
  // Waits until row `n` (1-25) is exactly `text` (trailing blanks ignored).
  ::testing::AssertionResult wait_for_row(int n, std::string_view text,
                                          std::chrono::milliseconds timeout = kDefaultTimeout);
  // Waits until `ready` holds for the screen rows (as rows() gives them).
  ::testing::AssertionResult wait_until(
      const std::function<bool(const std::vector<std::string>& rows)>& ready,
      std::chrono::milliseconds timeout = kDefaultTimeout);
  // Waits until the program has ended.
  ::testing::AssertionResult wait_for_exit(std::chrono::milliseconds timeout = kDefaultTimeout);

  // The visible rows, trailing blanks trimmed; rows()[0] is row 1.
  std::vector<std::string> rows() const;
  std::string row(int n) const;
  // The rows scrolled off the top (oldest first), then the visible rows: a
  // program that prints a full screen at its end pushes its first row up.
  std::vector<std::string> rows_with_history() const;
  // The visible rows joined with '\n'.
  std::string screen() const;
  // The visible rows, 80 cells each (blanks kept), with their attributes as
  // SGR sequences before the cells they apply to, for example
  // "\033[7m REVERSE \033[0m" for reverse video and "\033[5;7m" for
  // blinking reverse video.
  std::vector<std::string> rows_with_attributes() const;
  std::string screen_with_attributes() const;
  // The cursor position, {row, column} from 1.
  std::pair<int, int> cursor() const;

  // True once the program has ended; its exit status: nothing while it
  // runs, 128 + n when signal n ended it (when tmux could tell).
  bool exited() const;
  std::optional<int> exit_status() const;
  // True while the program has the terminal's alternate screen (curses).
  bool alternate_screen() const;

  // Keeps every byte the program writes to its terminal from now on;
  // recorded_output() gives them (they may lag the screen a little).
  void record_output();
  std::string recorded_output() const;
  // Waits until the recorded output holds `bytes` (a bell is "\a").
  ::testing::AssertionResult wait_for_output(std::string_view bytes,
                                             std::chrono::milliseconds timeout = kDefaultTimeout);

  // Sends `signal` to the program's process group.
  void send_signal(int signal);
  // Resizes the window (the program sees SIGWINCH).
  void resize(int columns, int rows);

  // Runs one tmux command on this session's server and returns its output;
  // throws std::runtime_error when it fails.
  std::string tmux(const std::vector<std::string>& args) const;

 private:
  std::vector<std::string> full_rows(bool attributes) const;
  std::optional<int> status_from_file() const;

  std::string dir_;          // private directory holding the socket
  std::string socket_;       // server socket path
  std::string status_file_;  // the program's exit status, once it ended
  std::string target_ = "e2e";
};

// Answers the logger's band prompt with `band` and waits for its logging
// screen.
::testing::AssertionResult choose_band(TmuxSession& s, std::string_view band = "20");

}  // namespace e2e
