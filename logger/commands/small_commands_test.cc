#include "logger/commands/small_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"

namespace logger {
namespace {

TEST(UserKeyLabels, SixWritesEndingTheLine) {
  console::Screen screen;
  screen.set_cursor(18, 1);
  write_user_key_labels(screen);
  const std::string e = "\x1b";
  // Three writes of 14 characters and one of 29 fill row 18 to column 71;
  // the fifth (20 characters) does not fit there and starts row 19.
  std::string expected =
      e + "&f0a4k1d2L " + e + "l" + e + "&f0a5k1d2L " + e + "m" + e + "&f0a6k1d2L " + e + "N";
  expected += e + "&f0a7k15d2L  PRINT   SCORE" + e + "O";
  expected.resize(80, ' ');
  std::string row19 = e + "&f0a8k7d2L -MORE-" + e + "P" + e + "&jB";
  row19.resize(80, ' ');
  EXPECT_EQ(screen.row_text(18), expected);
  EXPECT_EQ(screen.row_text(19), row19);
  EXPECT_EQ(screen.cursor_row(), 20);
  EXPECT_EQ(screen.cursor_col(), 1);
}

}  // namespace
}  // namespace logger
