// The curses terminal backend in a real pseudo-terminal: what a program
// writes is what the terminal shows, keys arrive as the right keys, and the
// last screen stays in the shell after the program ends.
#include <signal.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "tests/tmux_session.h"

namespace {

using e2e::SessionOptions;
using e2e::TmuxSession;
using namespace std::chrono_literals;

bool contains(const std::string& s, const std::string& part) {
  return s.find(part) != std::string::npos;
}

TEST(TerminalScreen, ShowsTextReverseVideoAndGlyphs) {
  TmuxSession s("terminal_demo");
  ASSERT_TRUE(s.wait_for("Press keys"));
  std::vector<std::string> rows = s.rows();
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], "TERMINAL DEMO");
  EXPECT_EQ(rows[2], " REVERSE LABEL");
  // Codes 1, 3, 27, 127, 219 and 130 as their PC glyphs.
  EXPECT_EQ(rows[4], "Glyphs: \u263A \u2665 \u2190 \u2302 \u2588 \u00E9");

  std::vector<std::string> attrs = s.rows_with_attributes();
  ASSERT_GE(attrs.size(), 6u);
  EXPECT_TRUE(contains(attrs[2], "\033[7m REVERSE LABEL ")) << attrs[2];
  EXPECT_FALSE(contains(attrs[0], "\033[7m")) << "normal video drawn reversed: " << attrs[0];
  EXPECT_TRUE(contains(attrs[5], "\033[5;7m BLINK ")) << attrs[5];
}

TEST(TerminalScreen, AsciiStandInsWithoutUtf8Locale) {
  TmuxSession s("terminal_demo", SessionOptions().ascii_locale());
  ASSERT_TRUE(s.wait_for("Press keys"));
  EXPECT_EQ(s.row(5), "Glyphs: @ v < ^ # e");
}

TEST(TerminalScreen, CursorFollowsTheModel) {
  TmuxSession s("terminal_demo");
  ASSERT_TRUE(s.wait_for("Press keys"));
  s.press("F2");
  ASSERT_TRUE(s.wait_for("Key 1: F2"));
  EXPECT_EQ(s.cursor(), std::make_pair(10, 1));
}

// Only the cells that changed are sent: a repaint of the whole screen on
// every key would make typing on a slow line lag.
TEST(TerminalScreen, OneKeySendsOnlyWhatChanged) {
  TmuxSession s("terminal_demo");
  ASSERT_TRUE(s.wait_for("Press keys"));
  s.record_output();
  s.press("F2");
  ASSERT_TRUE(s.wait_for("Key 1: F2"));
  s.press("F3");
  ASSERT_TRUE(s.wait_for("Key 2: F3"));
  // Two rows changed by a few cells each, and cursor moves; the screen
  // itself is several hundred bytes.
  std::string out = s.recorded_output();
  EXPECT_LT(out.size(), 120u) << out;
  EXPECT_EQ(out.find("TERMINAL DEMO"), std::string::npos) << "unchanged rows drawn again";
}

TEST(TerminalScreen, BellAndInsertCursorReachTheTerminal) {
  TmuxSession s("terminal_demo");
  ASSERT_TRUE(s.wait_for("Press keys"));
  s.record_output();
  s.type("b");  // the demo sounds one tone
  EXPECT_TRUE(s.wait_for_output("\a"));
  s.type("i");  // the demo turns the half block cursor on
  EXPECT_TRUE(s.wait_for_output("\033[1 q")) << "no block cursor";
  s.type("i");
  EXPECT_TRUE(s.wait_for_output("\033[3 q")) << "no underline cursor";
}

TEST(TerminalKeys, ArriveAsTheRightKeys) {
  struct Case {
    const char* press;  // tmux key name, or text to type when `typed`
    const char* arrives;
    bool typed = false;
  };
  const Case cases[] = {
      {"F1", "F1"},           {"Escape", "Char 27"},
      {"F10", "F10"},         {"Enter", "Char 13"},
      {"BSpace", "Char 8"},   {"C-c", "Char 3"},
      {"Tab", "Char 9"},      {"Home", "Home"},
      {"End", "End"},         {"IC", "Ins"},
      {"DC", "Del"},          {"Up", "Up"},
      {"Down", "Down"},       {"Left", "Left"},
      {"Right", "Right"},     {"C-Home", "C-Home"},
      {"C-End", "C-End"},     {"C-Left", "C-Left"},
      {"C-Right", "C-Right"}, {"F5", "F5"},
      {"a", "Char 97", true}, {"\u00E9", "Char 130", true},  // e acute is PC code 130
      {"Escape", "Char 27"},
  };
  // tmux-256color names the Ctrl keys; screen does not, so the sequences
  // the terminal sends must be known without it.
  for (const char* term : {"tmux-256color", "screen"}) {
    TmuxSession s("terminal_demo", SessionOptions().with_term(term));
    ASSERT_TRUE(s.wait_for("Press keys")) << term;
    int n = 0;
    for (const Case& c : cases) {
      ++n;
      if (c.typed) {
        s.type(c.press);
      } else {
        s.press(c.press);
      }
      EXPECT_TRUE(s.wait_for_row(10, "Key " + std::to_string(n) + ": " + c.arrives, 3s))
          << "TERM=" << term << ", pressed " << c.press;
    }
  }
}

// Unknown control sequences (here Shift-Up) must not arrive as an Esc key
// followed by typed characters.
TEST(TerminalKeys, UnknownSequenceIsOneKey) {
  TmuxSession s("terminal_demo");
  ASSERT_TRUE(s.wait_for("Press keys"));
  s.press("S-Up");
  s.press("F3");
  ASSERT_TRUE(s.wait_for("Key 2: F3"));
  EXPECT_EQ(s.row(12), "Other, F3");
}

// Esc and a command letter typed quickly are still two keys, even when the
// letter could continue an escape sequence.
TEST(TerminalKeys, EscapeAndLetterTypedAtOnce) {
  TmuxSession s("terminal_demo");
  ASSERT_TRUE(s.wait_for("Press keys"));
  s.press({"Escape", "O", "Escape", "S"});
  ASSERT_TRUE(s.wait_for("Key 4: "));
  EXPECT_EQ(s.row(12), "Char 27, Char 79, Char 27, Char 83");
}

TEST(TerminalEnd, LastScreenStaysInTheShell) {
  TmuxSession s("terminal_demo");
  ASSERT_TRUE(s.wait_for("Press keys"));
  s.press("F1");
  ASSERT_TRUE(s.wait_for("Key 1: F1"));
  s.type("q");
  ASSERT_TRUE(s.wait_for_exit());
  EXPECT_EQ(s.exit_status(), 0);
  EXPECT_FALSE(s.alternate_screen()) << "curses did not leave the terminal";
  std::vector<std::string> rows = s.rows();
  ASSERT_GE(rows.size(), 14u);
  EXPECT_EQ(rows[0], "TERMINAL DEMO");
  EXPECT_EQ(rows[2], " REVERSE LABEL");
  EXPECT_EQ(rows[4], "Glyphs: \u263A \u2665 \u2190 \u2302 \u2588 \u00E9");
  EXPECT_EQ(rows[9], "Key 2: Char 113");
  EXPECT_EQ(rows[13], "DEMO ENDS");
  for (std::size_t i = 14; i < rows.size(); ++i) EXPECT_EQ(rows[i], "") << "row " << i + 1;
}

TEST(TerminalEnd, ExitStatusIsPassedOn) {
  TmuxSession s("terminal_demo");
  ASSERT_TRUE(s.wait_for("Press keys"));
  s.type("x");
  ASSERT_TRUE(s.wait_for_exit());
  EXPECT_EQ(s.exit_status(), 3);
}

TEST(TerminalEnd, HangupAndTerminateEndCleanly) {
  for (int sig : {SIGTERM, SIGHUP}) {
    TmuxSession s("terminal_demo");
    ASSERT_TRUE(s.wait_for("Press keys"));
    s.send_signal(sig);
    ASSERT_TRUE(s.wait_for_exit()) << "signal " << sig;
    EXPECT_EQ(s.exit_status(), 128 + sig) << "signal " << sig;
    EXPECT_FALSE(s.alternate_screen()) << "signal " << sig;
    EXPECT_TRUE(s.wait_for("DEMO ENDS ON A SIGNAL")) << "signal " << sig;
  }
}

// Many terminals open at 80x24: the program says so instead of drawing a
// clipped screen, refuses keys typed blind with the warning tone (they
// used to be dropped in silence: the band and a contact were lost), and
// draws the screen once the window is large enough.
TEST(TerminalSize, TooSmallShowsNoticeUntilResized) {
  TmuxSession s("terminal_demo", SessionOptions().size(80, 24));
  ASSERT_TRUE(s.wait_for("needs a window of 80 columns and 25 rows"));
  EXPECT_TRUE(s.wait_for("has 80 columns and 24 rows"));
  EXPECT_EQ(s.row(3), "Please make the window larger (xterm: xterm -geometry 80x25).");
  EXPECT_EQ(s.row(4), "Keys typed meanwhile are refused.");
  s.record_output();
  s.type("a");
  EXPECT_TRUE(s.wait_for_output("\a")) << "a key typed blind was dropped in silence";
  s.resize(80, 25);
  ASSERT_TRUE(s.wait_for("Press keys"));
  EXPECT_EQ(s.row(1), "TERMINAL DEMO");
  s.press("F4");
  EXPECT_TRUE(s.wait_for_row(10, "Key 1: F4"));
  s.resize(100, 30);  // larger is fine: drawn at the top left
  s.press("F6");
  EXPECT_TRUE(s.wait_for_row(10, "Key 2: F6"));
  EXPECT_EQ(s.row(1), "TERMINAL DEMO");
}

// The program wiring of the real backends: the console's keyboard and line
// editor on the terminal, the system clock (under faketime here), the exit
// status, and the last screen after the end.
TEST(TerminalProgram, RunsOnTheRealBackends) {
  TmuxSession s("terminal_demo",
                SessionOptions().with_args({"console"}).at_time("1985-01-15 14:02:00"));
  ASSERT_TRUE(s.wait_for("Name: "));
  EXPECT_EQ(s.row(1), "CONSOLE DEMO 01-15-1985");
  s.type("three");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_exit());
  EXPECT_EQ(s.exit_status(), 3);
  EXPECT_FALSE(s.alternate_screen());
  std::vector<std::string> rows = s.rows();
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], "CONSOLE DEMO 01-15-1985");
  EXPECT_EQ(rows[1], "Name: three");
  EXPECT_EQ(rows[2], "Hello, three!");
}

}  // namespace

namespace {

// The end reports of a program stay readable in the shell, as they would on
// a PC text screen, and the exit status tells the shell how it ended.
TEST(TerminalProgram, EndReportsStayInTheShell) {
  struct Case {
    const char* name;
    std::vector<const char*> keys;  // typed text, or tmux key names after "!"
    const char* report;
    int status;
  };
  const std::vector<Case> cases = {
      {"stop", {"stop", "!Enter"}, "STOP at address ", 0},
      {"break", {"ab", "!C-c"}, "*Break*", 1},
  };
  for (const Case& c : cases) {
    TmuxSession s("terminal_demo", SessionOptions().with_args({"console"}));
    ASSERT_TRUE(s.wait_for("Name: ")) << c.name;
    for (const char* k : c.keys) {
      if (k[0] == '!') {
        s.press(k + 1);
      } else {
        s.type(k);
      }
    }
    ASSERT_TRUE(s.wait_for_exit()) << c.name;
    EXPECT_EQ(s.exit_status(), c.status) << c.name;
    EXPECT_FALSE(s.alternate_screen()) << c.name;
    EXPECT_TRUE(s.wait_for(c.report)) << c.name;
    EXPECT_TRUE(s.wait_for("CONSOLE DEMO")) << c.name;
  }
}

}  // namespace

namespace {

// Runs the demo's console mode from a shell that has filled the window
// before (as a shell that has been in use has) and prints a prompt after
// it, so the test sees what an operator sees in the shell.
TmuxSession demo_in_shell(const std::string& term, const std::string& after = "printf 'PROMPT>'") {
  SessionOptions o = SessionOptions().with_term(term);
  o.args = {"-c", "seq 40; \"$0\" console; " + after, TmuxSession::program_path("terminal_demo")};
  return TmuxSession("/bin/sh", o);
}

int count_rows_with(const std::vector<std::string>& rows, const std::string& text) {
  int n = 0;
  for (const std::string& r : rows) n += contains(r, text);
  return n;
}

// The last screen stays in the shell as the program left it. The empty row
// that a report ends with comes before the prompt (it used to be dropped);
// a screen that uses all 25 rows keeps them all on the terminal (rows 1 and
// 2 used to be pushed off); on a terminal without an alternate screen (the
// Linux console) the screen is there once (it used to be printed below
// itself).
TEST(TerminalEnd, ShellPromptFollowsTheLastScreen) {
  for (const char* term : {"tmux-256color", "linux"}) {
    SCOPED_TRACE(std::string("TERM=") + term);
    {
      TmuxSession s = demo_in_shell(term);
      ASSERT_TRUE(s.wait_for("Name: "));
      s.type("stop");
      s.press("Enter");
      ASSERT_TRUE(s.wait_for("PROMPT>"));
      const std::vector<std::string> rows = s.rows();
      std::size_t stop = 0;
      while (stop < rows.size() && !rows[stop].starts_with("STOP at address ")) ++stop;
      ASSERT_LT(stop + 2, rows.size()) << s.screen();
      ASSERT_GE(stop, 2u) << s.screen();
      // The report's own line end before it, after the greeting's.
      EXPECT_EQ(rows[stop - 2], "Hello, stop!") << s.screen();
      EXPECT_EQ(rows[stop - 1], "") << s.screen();
      EXPECT_EQ(rows[stop + 1], "") << s.screen();
      EXPECT_EQ(rows[stop + 2], "PROMPT>") << s.screen();
      EXPECT_EQ(count_rows_with(s.rows_with_history(), "CONSOLE DEMO"), 1)
          << "the screen is there twice:\n"
          << s.screen();
    }
    {
      TmuxSession s = demo_in_shell(term);
      ASSERT_TRUE(s.wait_for("Name: "));
      s.type("full");
      s.press("Enter");
      ASSERT_TRUE(s.wait_for("PROMPT>"));
      // The model scrolled rows 1 and 2 away itself (the report from row
      // 23, two line ends); everything else is there, row 25 too, with
      // the prompt on the row the cursor was on.
      std::vector<std::string> want;
      for (int r = 3; r <= 23; ++r) want.push_back("ROW " + std::to_string(r));
      want.insert(want.end(), {"", "", "PROMPT>", "ROW 25"});
      std::vector<std::string> rows = s.rows();
      ASSERT_EQ(rows.size(), 25u);
      ASSERT_TRUE(rows[21].starts_with("Disk Write Protect at address ")) << s.screen();
      rows[21] = "";
      EXPECT_EQ(rows, want) << s.screen();
      EXPECT_EQ(count_rows_with(s.rows_with_history(), "ROW 25"), 1) << s.screen();
    }
  }
}

// A terminal type without cursor addressing is refused with a clear
// message (TERM=dumb used to draw the whole screen on one line), and one
// whose description is not installed with its own (xterm-kitty, alacritty
// and foot were told their terminal cannot move its cursor); each after
// the program's name.
TEST(TerminalStart, UnusableTerminalTypeIsRefused) {
  struct Case {
    const char* term;
    std::string message;
  };
  const Case cases[] = {
      {"dumb",
       "terminal_demo: cannot use the terminal type \"dumb\": this program needs a terminal "
       "that can move its cursor; set TERM to the type of this terminal (for example xterm)"},
      {"no-such-terminal",
       "terminal_demo: no terminal description is installed for the terminal type "
       "\"no-such-terminal\": install the package ncurses-term, or set TERM to a type that is "
       "installed (for example xterm-256color)"},
  };
  for (const Case& c : cases) {
    TmuxSession s("terminal_demo", SessionOptions().with_term(c.term).with_args({"console"}));
    ASSERT_TRUE(s.wait_for_exit()) << c.term;
    EXPECT_EQ(s.exit_status(), 1) << c.term;
    std::string text;
    for (std::string r : s.rows()) {
      r.resize(80, ' ');
      text += r;
    }
    EXPECT_TRUE(contains(text, c.message)) << s.screen();
    EXPECT_FALSE(contains(text, "CONSOLE DEMO")) << s.screen();
  }
}

// Keys typed ahead of a program's end are discarded: after a report, 13
// typed-ahead contacts used to run as shell commands.
TEST(TerminalEnd, TypedAheadKeysDoNotReachTheShell) {
  TmuxSession s = demo_in_shell("tmux-256color", "read -r line; echo \"SHELL GOT:[$line]\"");
  ASSERT_TRUE(s.wait_for("Name: "));
  s.send_bytes("full\recho LEAKED\r");
  ASSERT_TRUE(s.wait_for("Disk Write Protect at address"));
  std::this_thread::sleep_for(300ms);
  s.type("typed after\r");
  ASSERT_TRUE(s.wait_for("SHELL GOT:["));
  EXPECT_TRUE(s.wait_for("SHELL GOT:[typed after]")) << s.screen();
}

}  // namespace

namespace {

// Runs `program` from a shell that waits for a line first, so that the
// recording of its output can begin before the program writes anything
// (start_recorded()).
SessionOptions waiting_shell(const std::string& program, const std::string& directory) {
  SessionOptions o = SessionOptions().in(directory);
  o.args = {"-c", "read -r go; exec \"$0\"", TmuxSession::program_path(program)};
  return o;
}

void start_recorded(TmuxSession& s) {
  s.record_output();
  s.send_bytes("\r");
}

// What each program writes at its start and at its end, whatever TERM
// says: the modes that make a terminal send keys nobody typed are saved
// (XTSAVE) and switched off (the mouse wheel's alternate scroll logged a
// contact without a call), with the keypad's mode and xterm's
// modifyOtherKeys (under which Ctrl-C did not break); at the end they are
// restored (XTRESTORE) and modifyOtherKeys goes back to xterm's resource
// value. No query is sent: its answer would arrive among the keys.
TEST(TerminalModes, SwitchedOffAtStartAndPutBackAtEveryEnd) {
  const std::string modes = "1000;1002;1003;1004;1006;1007;1015;2004";
  const std::string at_start = "\033[?" + modes + "s" +
                               "\033[?1000l\033[?1002l\033[?1003l\033[?1004l\033[?1006l"
                               "\033[?1007l\033[?1015l\033[?2004l" +
                               "\033[?1;66s" + "\033[>4;0m";
  const std::string at_end = "\033[>4m\033[?" + modes + "r\033[?1;66r";
  struct Case {
    const char* program;
    const char* prompt;
  };
  const Case cases[] = {
      {"contest_setup", "Please type a one line description of the contest:"},
      {"logger", "ENTER NEW BAND:"},
      {"log_cleanup", "ENTER SOURCE FILE NAME:"},
      {"terminal_demo", "Press keys"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    console::testing::TempDir dir;
    dir.write("HAMDES.DAT", contest::testing::ContestFile{.bands = {"20"}}.bytes());
    TmuxSession s("/bin/sh", waiting_shell(c.program, dir.path()));
    start_recorded(s);
    ASSERT_TRUE(s.wait_for(c.prompt));
    s.press("C-c");  // a break; the demo names the key
    if (std::string(c.program) == "terminal_demo") s.type("q");
    ASSERT_TRUE(s.wait_for_exit());
    ASSERT_TRUE(s.wait_for_output(at_end)) << ::testing::PrintToString(s.recorded_output());
    const std::string out = s.recorded_output();
    const std::size_t start = out.find(at_start);
    ASSERT_NE(start, std::string::npos) << ::testing::PrintToString(out);
    EXPECT_LT(start, out.find(c.prompt)) << "modes switched off after the first screen";
    EXPECT_GT(out.rfind(at_end), out.rfind(c.prompt)) << "modes put back before the end";
    // Nothing after them: the numeric keypad's sequence (rmkx) that curses
    // writes at its end came after them, so xterm's keypad stayed numeric.
    EXPECT_TRUE(out.ends_with(at_end)) << ::testing::PrintToString(out.substr(out.rfind(at_end)));
    EXPECT_EQ(out.find("\033[?1000;1002;1003;1004;1006;1007;1015;2004$p"), std::string::npos);
    EXPECT_EQ(out.find("$p"), std::string::npos) << "a mode was asked for";
  }
}

// Over a slow serial line a key's bytes arrive a character time apart; at
// 300 baud ESC O P sent 10 ms a byte is F1 (it was Esc, O and P: the O
// command in the logger), while the same bytes 10 ms apart on a fast line
// are keys typed by hand.
TEST(TerminalKeys, FunctionKeyOverASlowLine) {
  for (const char* speed : {"300", "38400"}) {
    SCOPED_TRACE(std::string(speed) + " baud");
    SessionOptions o;
    o.args = {"-c", std::string("stty ispeed ") + speed + " ospeed " + speed + "; exec \"$0\"",
              TmuxSession::program_path("terminal_demo")};
    TmuxSession s("/bin/sh", o);
    ASSERT_TRUE(s.wait_for("Press keys"));
    s.send_bytes_apart("\033OP", 10ms);
    s.press("F3");
    ASSERT_TRUE(s.wait_for("F3\n"));
    EXPECT_EQ(s.row(12), std::string(speed) == "300" ? "F1, F3" : "Char 27, Char 79, Char 80, F3");
  }
}

// Keys on their way to the program cost no failed read: the wake pipe
// between the thread that reads the terminal and the key wait holds a byte
// only while keys wait to be taken (it used to be read until it was empty,
// one failed read per key and more). Seen with strace, which starts the
// demo itself; skipped without it.
TEST(TerminalKeys, NoFailedReadOnTheWayToTheProgram) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  console::testing::TempDir dir;
  // (A sanitizer build's leak check cannot run under strace.)
  SessionOptions o = SessionOptions().with_env("ASAN_OPTIONS=detect_leaks=0");
  o.args = {"-f",
            "-qq",
            "-e",
            "trace=read",
            "-e",
            "status=failed",
            "-o",
            dir.file("trace"),
            TmuxSession::program_path("terminal_demo")};
  TmuxSession s("/usr/bin/strace", o);
  ASSERT_TRUE(s.wait_for("Press keys"));
  int n = 0;
  for (const char* key : {"w", "1", "a", "w", " ", "5", "9", "9"}) {
    s.type(key);
    ASSERT_TRUE(s.wait_for_row(
        10, "Key " + std::to_string(++n) + ": Char " + std::to_string(static_cast<int>(key[0]))));
  }
  s.press("F1");
  ASSERT_TRUE(s.wait_for_row(10, "Key " + std::to_string(++n) + ": F1"));
  s.type("q");
  ASSERT_TRUE(s.wait_for_exit());
  EXPECT_EQ(s.exit_status(), 0);
  std::string failed = dir.read("trace");
  EXPECT_EQ(failed.find("EAGAIN"), std::string::npos) << failed;
}

}  // namespace
