#include "console/terminal/curses_terminal.h"

#include <gtest/gtest.h>

#include "console/screen.h"

namespace console {
namespace {

// What stays in the shell after the program: the used rows only, so a final
// report is not followed by a screenful of blank lines.
TEST(FinalRows, UsedRowsWithoutTrailingBlanks) {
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
  EXPECT_EQ(CursesTerminal::final_rows(s, true),
            "File not found\n\n    \u263A end\n" + std::string(79, ' ') + "\u2588\n");
  EXPECT_EQ(CursesTerminal::final_rows(s, false),
            "File not found\n\n    @ end\n" + std::string(79, ' ') + "#\n");
}

TEST(FinalRows, EmptyScreenPrintsNothing) {
  Screen s;
  EXPECT_EQ(CursesTerminal::final_rows(s, true), "");
}

}  // namespace
}  // namespace console
