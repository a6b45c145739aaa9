// The curses terminal backend in a real pseudo-terminal: what a program
// writes is what the terminal shows, keys arrive as the right keys, and the
// last screen stays in the shell after the program ends.
#include <signal.h>

#include <string>
#include <vector>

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
    EXPECT_EQ(s.exit_status(), 0) << "signal " << sig;
    EXPECT_FALSE(s.alternate_screen()) << "signal " << sig;
    EXPECT_TRUE(s.wait_for("DEMO ENDS ON A SIGNAL")) << "signal " << sig;
  }
}

// Many terminals open at 80x24: the program says so instead of drawing a
// clipped screen, drops keys typed blind, and draws the screen once the
// window is large enough.
TEST(TerminalSize, TooSmallShowsNoticeUntilResized) {
  TmuxSession s("terminal_demo", SessionOptions().size(80, 24));
  ASSERT_TRUE(s.wait_for("needs a window of 80 columns and 25 rows"));
  EXPECT_TRUE(s.wait_for("has 80 columns and 24 rows"));
  s.type("a");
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
