#include "console/terminal/curses_terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/errors.h"
#include "console/screen.h"
#include "console/testing/fakes.h"

namespace console {
namespace {

// What stays in the shell after the program: the used rows only, so a final
// report is not followed by a screenful of blank lines; the prompt goes on
// the row after the cursor's, the cursor standing inside a row.
TEST(ShellScreen, UsedRowsWithoutTrailingBlanks) {
  Screen s;
  s.set_cursor(1, 1);
  s.write("File not found");
  s.set_cursor(3, 5);
  s.write("\x01 end");
  s.set_cursor(4, 80);
  s.write_char(219);  // full block in the last column
  s.set_cursor(6, 1);
  s.reverse_video();
  s.write("   ");  // blanks alone, even in reverse video, are not used
  CursesTerminal::ShellScreen utf8 = CursesTerminal::shell_screen(s, true);
  EXPECT_EQ(utf8.rows, "File not found\n\n    \u263A end\n" + std::string(79, ' ') + "\u2588\n\n");
  EXPECT_TRUE(utf8.line_end);
  EXPECT_EQ(utf8.prompt_row, 7);
  EXPECT_EQ(CursesTerminal::shell_screen(s, false).rows,
            "File not found\n\n    @ end\n" + std::string(79, ' ') + "#\n\n");
}

TEST(ShellScreen, EmptyScreenPrintsNothing) {
  Screen s;
  CursesTerminal::ShellScreen out = CursesTerminal::shell_screen(s, true);
  EXPECT_EQ(out.rows, "");
  EXPECT_FALSE(out.line_end);
  EXPECT_EQ(out.rows_up, 0);
}

// The program ends as finish_program writes them, on the screens that the
// programs leave: the report's empty row is kept before the prompt, and a
// screen that uses all 25 rows keeps them all, the prompt on the cursor's
// row with the rows below it still shown.
TEST(ShellScreen, ProgramEndsKeepTheirLastRows) {
  struct Case {
    const char* name;
    int cursor_row;  // where the report starts
    bool fill_rows;  // rows 1-23 and 25 written before the report
    ProgramEnd end;
    std::string last_rows;  // the rows from the report on
    bool line_end;
    int rows_up;
    int prompt_row;
  };
  const ProgramEnd stop{ProgramEnd::Kind::kStop, Error::kIllegalFunctionCall, "1A2F:04B7"};
  const ProgramEnd write_protect{ProgramEnd::Kind::kError, Error::kDiskWriteProtect, "1A2F:04B7"};
  const Case cases[] = {
      // contest_setup's stop below its summary on row 10: the report on
      // row 12, an empty row, the prompt on row 14.
      {"stop below a summary", 11, false, stop, "SUMMARY\n\nSTOP at address 1A2F:04B7\n", true, 0,
       14},
      // The logger's report from its entry line on row 23, with the
      // softkey labels on row 25: rows 1-24 scroll twice, the report
      // stands on row 22, the prompt on row 24 above the labels.
      {"error on a full screen", 23, true, write_protect,
       "ROW 23\nDisk Write Protect at address 1A2F:04B7\n\n\nLABELS", false, 1, 24},
  };
  for (const Case& c : cases) {
    testing::TestConsole t;
    Screen& s = t.console.screen;
    if (c.fill_rows) {
      for (int r = 1; r <= 23; ++r) {
        s.set_cursor(r, 1);
        s.write("ROW " + std::to_string(r));
      }
      s.set_cursor(25, 1);
      s.write("LABELS");
    } else {
      s.set_cursor(c.cursor_row - 1, 1);
      s.write("SUMMARY");
    }
    s.set_cursor(c.cursor_row, c.fill_rows ? 30 : 1);
    finish_program(t.console, c.end);
    CursesTerminal::ShellScreen out = CursesTerminal::shell_screen(s, true);
    ASSERT_GE(out.rows.size(), c.last_rows.size()) << c.name;
    EXPECT_EQ(out.rows.substr(out.rows.size() - c.last_rows.size()), c.last_rows) << c.name;
    EXPECT_EQ(out.line_end, c.line_end) << c.name;
    EXPECT_EQ(out.rows_up, c.rows_up) << c.name;
    EXPECT_EQ(out.prompt_row, c.prompt_row) << c.name;
    if (c.fill_rows) {
      // Rows 1 and 2 scrolled off the model itself; the 25 rows left are
      // all written out, none pushed off the terminal.
      EXPECT_TRUE(out.rows.starts_with("ROW 3\n")) << c.name << ": " << out.rows;
      EXPECT_EQ(std::count(out.rows.begin(), out.rows.end(), '\n'), 24) << c.name;
    }
  }
}

// After an end signal the prompt goes below every row used, wherever the
// normal end's line end left the cursor: on the logging screen that is
// above the softkey labels on rows 24 and 25, where the shell's prompt
// used to overwrite them.
TEST(ShellScreen, EndSignalPutsThePromptBelowTheLastRowUsed) {
  testing::TestConsole t;
  Screen& s = t.console.screen;
  s.set_cursor(23, 1);
  s.write("w1aw");
  s.set_cursor(24, 1);
  s.write("LABELS 1");
  s.set_cursor(25, 1);
  s.write("LABELS 2");
  s.set_cursor(23, 5);
  finish_program(t.console, ProgramEnd{});  // the normal end: a line end
  const CursesTerminal::ShellScreen normal = CursesTerminal::shell_screen(s, true);
  EXPECT_EQ(normal.prompt_row, 24);
  const CursesTerminal::ShellScreen signal = CursesTerminal::shell_screen(s, true, true);
  EXPECT_TRUE(signal.rows.ends_with("w1aw\nLABELS 1\nLABELS 2")) << signal.rows;
  EXPECT_TRUE(signal.line_end);
  EXPECT_EQ(signal.rows_up, 0);
  EXPECT_EQ(signal.prompt_row, 26);
  // Below a screen whose last rows are empty the prompt takes the row the
  // cursor is on, as after any end.
  testing::TestConsole t2;
  t2.console.screen.write("ENTER SOURCE FILE NAME: ");
  finish_program(t2.console, ProgramEnd{});
  const CursesTerminal::ShellScreen short_screen =
      CursesTerminal::shell_screen(t2.console.screen, true, true);
  EXPECT_EQ(short_screen.prompt_row, 2);
  EXPECT_TRUE(short_screen.line_end);
}

}  // namespace
}  // namespace console
