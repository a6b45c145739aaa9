/*
 * Exercises the console's write rules on Screen alone, without a terminal. The tests put a screen
 * in a known state with cursor, colour and write calls, send it a code or a string, and then check
 * text, attributes and cursor. Where a code must leave the cells untouched, the whole screen is
 * compared with a second one that was only positioned by set_cursor. The scrolling tests start
 * from rows that carry their own numbers, so a shifted row shows up as a changed number.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/errors.h"
#include "console/testing/program_end.h"

namespace console {
namespace {

// row_text gives all 80 cells of a row, so an expected text has to be filled with blanks to the
// same width.
std::string padded(std::string s) {
  s.resize(Screen::kCols, ' ');
  return s;
}

// A screen with "ROW n" at the start of every row, written by setting the
// cursor, so scrolling tests can see which row went where.
Screen numbered_screen() {
  Screen s;
  for (int r = 1; r <= Screen::kRows; ++r) {
    s.set_cursor(r, 1);
    // At most six characters from column 1, so the write stays clear of the wrap at column 80 and
    // filling rows 24 and 25 scrolls nothing.
    s.write("ROW " + std::to_string(r));
  }
  return s;
}

TEST(ScreenTest, AttributeOfTheColourPairs) {
  // 31 on 15 gives 128 + 16 * 7 + 15 = 255. In 15 on 8 the background wraps to 0, which leaves 15.
  struct Case {
    int fg, bg;
    uint8_t attr;
  } cases[] = {
      {7, 0, 7}, {0, 7, 112}, {16, 7, 240}, {23, 0, 135}, {31, 15, 255}, {15, 8, 15},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(attribute_of(c.fg, c.bg), c.attr) << c.fg << " on " << c.bg;
  }
  EXPECT_EQ(kNormalVideo, 7);
  EXPECT_EQ(kReverseVideo, 112);
  EXPECT_EQ(kBlinkingReverseVideo, 240);
  EXPECT_EQ(kBlinkingNormalVideo, 135);
}

TEST(ScreenTest, StartsClearInNormalVideo) {
  Screen s;
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_col(), 1);
  for (int r = 1; r <= Screen::kRows; ++r) {
    EXPECT_EQ(s.row_text(r), std::string(80, ' ')) << "row " << r;
    EXPECT_EQ(s.row_attributes(r), std::string(80, '\x07')) << "row " << r;
  }
}

TEST(ScreenTest, CharactersTakeTheCurrentColourPair) {
  Screen s;
  s.set_colour(16, 7);
  s.write("AB");
  s.normal_video();
  s.write("C");
  EXPECT_EQ(s.row_text(1).substr(0, 3), "ABC");
  // The later colour change leaves A and B at 240 (F0). The fourth cell was not written and still
  // has the attribute from the start.
  EXPECT_EQ(s.row_attributes(1).substr(0, 4), "\xF0\xF0\x07\x07");
}

TEST(ScreenTest, LineEndMovesToTheNextRow) {
  for (uint8_t code : {13, 10}) {
    Screen s;
    s.set_cursor(5, 40);
    s.write_char(code);
    // Equality covers the cells too, so a glyph written for the code would fail here.
    Screen want;
    want.set_cursor(6, 1);
    EXPECT_EQ(s, want) << "code " << int(code);
  }
}

TEST(ScreenTest, LineEndOnRows24And25ScrollsRows1To24Only) {
  for (int row : {24, 25}) {
    for (uint8_t code : {13, 10}) {
      Screen s = numbered_screen();
      // Set after the rows are numbered in 7 on 0, so a row blanked by the scroll (112, hex 70)
      // can be told from one that was only moved.
      s.set_colour(0, 7);
      s.set_cursor(row, 10);
      s.write_char(code);
      std::string where = "row " + std::to_string(row) + " code " + std::to_string(code);
      EXPECT_EQ(s.cursor_row(), 24) << where;
      EXPECT_EQ(s.cursor_col(), 1) << where;
      for (int r = 1; r <= 23; ++r) {
        EXPECT_EQ(s.row_text(r), padded("ROW " + std::to_string(r + 1))) << where << " row " << r;
      }
      // The new row 24 is blank in the current colour pair.
      EXPECT_EQ(s.row_text(24), std::string(80, ' ')) << where;
      EXPECT_EQ(s.row_attributes(24), std::string(80, '\x70')) << where;
      EXPECT_EQ(s.row_text(25), padded("ROW 25")) << where;
      EXPECT_EQ(s.row_attributes(25), std::string(80, '\x07')) << where;
    }
  }
}

TEST(ScreenTest, EightyCharactersWrapToTheNextRow) {
  Screen s;
  s.set_cursor(10, 1);
  s.write(std::string(80, 'X'));
  EXPECT_EQ(s.cursor_row(), 11);
  EXPECT_EQ(s.cursor_col(), 1);
  EXPECT_EQ(s.row_text(10), std::string(80, 'X'));
  // The wrap already happened at the 80th character, so this line end moves on from row 11 and
  // leaves that row blank.
  s.write_char(13);
  EXPECT_EQ(s.cursor_row(), 12);
  EXPECT_EQ(s.cursor_col(), 1);
}

TEST(ScreenTest, WritingColumn80OfRow24Or25ScrollsAtOnce) {
  // Row 24: the character scrolls up with its row to row 23.
  Screen s = numbered_screen();
  s.set_cursor(24, 80);
  s.write_char('Z');
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_col(), 1);
  // Z lands in column 80 before the scroll, so it travels up with the text of row 24.
  EXPECT_EQ(s.row_text(23), padded("ROW 24").substr(0, 79) + "Z");
  EXPECT_EQ(s.row_text(24), std::string(80, ' '));
  EXPECT_EQ(s.row_text(25), padded("ROW 25"));

  // Row 25: the character stays on row 25, rows 1-24 scroll all the same.
  Screen t = numbered_screen();
  t.set_cursor(25, 80);
  t.write_char('Z');
  EXPECT_EQ(t.cursor_row(), 24);
  EXPECT_EQ(t.cursor_col(), 1);
  EXPECT_EQ(t.row_text(1), padded("ROW 2"));
  EXPECT_EQ(t.row_text(23), padded("ROW 24"));
  EXPECT_EQ(t.row_text(24), std::string(80, ' '));
  EXPECT_EQ(t.row_text(25), padded("ROW 25").substr(0, 79) + "Z");
}

TEST(ScreenTest, CursorMoveCodesWriteNothing) {
  // Code 28 steps right and 29 steps left, both wrapping at the row's edge. At 1,1 code 29 stays
  // put, and from 25,1 it goes back to 24,80.
  struct Case {
    uint8_t code;
    int row, col;            // before
    int want_row, want_col;  // after
  } cases[] = {
      {28, 5, 10, 5, 11}, {28, 5, 80, 6, 1}, {28, 23, 80, 24, 1}, {29, 5, 10, 5, 9},
      {29, 5, 1, 4, 80},  {29, 1, 1, 1, 1},  {29, 25, 1, 24, 80},
  };
  for (const Case& c : cases) {
    Screen s;
    s.set_cursor(c.row, c.col);
    s.write_char(c.code);
    Screen want;
    want.set_cursor(c.want_row, c.want_col);
    EXPECT_EQ(s, want) << "code " << int(c.code) << " at " << c.row << "," << c.col;
  }
}

TEST(ScreenTest, Code28AtRow24Column80Scrolls) {
  Screen s = numbered_screen();
  s.set_cursor(24, 80);
  s.write_char(28);
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_col(), 1);
  // The move scrolls as a glyph would, but column 80 of the moved row stays blank.
  EXPECT_EQ(s.row_text(23), padded("ROW 24"));
  EXPECT_EQ(s.row_text(25), padded("ROW 25"));
}

TEST(ScreenTest, BellSoundsAToneAndWritesNothing) {
  Screen s;
  s.write("A\x07");
  EXPECT_EQ(s.tones(), 1);
  EXPECT_EQ(s.cursor_col(), 2);
  EXPECT_EQ(s.row_text(1), padded("A"));
}

TEST(ScreenTest, TabWritesBlanksToTheNextEighthColumn) {
  struct Case {
    int col, want_row, want_col;
  } cases[] = {{1, 5, 9}, {2, 5, 9}, {8, 5, 9}, {9, 5, 17}, {72, 5, 73}, {73, 6, 1}, {77, 6, 1}};
  for (const Case& c : cases) {
    Screen s;
    s.set_cursor(5, 1);
    // A row full of X shows exactly which cells the tab blanks.
    s.write(std::string(80, 'X'));  // wraps to row 6
    s.set_cursor(5, c.col);
    s.set_colour(0, 7);
    s.write_char(9);
    EXPECT_EQ(s.cursor_row(), c.want_row) << "from column " << c.col;
    EXPECT_EQ(s.cursor_col(), c.want_col) << "from column " << c.col;
    // The column after the last blank, 81 when the tab ran off the row. From column 2 that is 9:
    // one X, 7 blanks, 72 X.
    int end = c.want_row == 5 ? c.want_col : 81;
    std::string want =
        std::string(c.col - 1, 'X') + std::string(end - c.col, ' ') + std::string(81 - end, 'X');
    EXPECT_EQ(s.row_text(5), want) << "from column " << c.col;
    EXPECT_EQ(s.at(5, c.col).attr, kReverseVideo) << "from column " << c.col;
  }
}

// The codes are built with an explicit length of 7, because a plain C string would end at the
// leading 0.
TEST(ScreenTest, OtherCodesAreGlyphs) {
  // 8 and 11 included: the screen has no backspace or vertical tab.
  const std::string codes = std::string("\x00\x08\x0B\x1B\x1F\xFF\x7F", 7);
  Screen s;
  s.write(codes);
  EXPECT_EQ(s.row_text(1).substr(0, codes.size()), codes);
  EXPECT_EQ(s.cursor_col(), static_cast<int>(codes.size()) + 1);
}

TEST(ScreenTest, ClearBlanksEveryRowInTheCurrentPair) {
  // 0 stands for a call of clear() and 12 for the code written as a character; both must give the
  // same screen, row 25 included.
  for (uint8_t via : {0, 12}) {
    Screen s = numbered_screen();
    s.set_colour(0, 7);
    if (via == 12) {
      s.write_char(12);
    } else {
      s.clear();
    }
    EXPECT_EQ(s.cursor_row(), 1);
    EXPECT_EQ(s.cursor_col(), 1);
    for (int r = 1; r <= Screen::kRows; ++r) {
      EXPECT_EQ(s.row_text(r), std::string(80, ' ')) << "row " << r << " via " << int(via);
      EXPECT_EQ(s.row_attributes(r), std::string(80, '\x70')) << "row " << r << " via " << int(via);
    }
  }
}

TEST(ScreenTest, OutOfRangeCursorOrColourIsAnIllegalFunctionCall) {
  struct Case {
    int a, b;
  } cursors[] = {{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-1, 5}};
  for (const Case& c : cursors) {
    Screen s;
    EXPECT_EQ(testing::error_of([&] { s.set_cursor(c.a, c.b); }), Error::kIllegalFunctionCall)
        << "cursor " << c.a << "," << c.b;
  }
  Case colours[] = {{32, 0}, {-1, 0}, {0, 16}, {0, -1}};
  for (const Case& c : colours) {
    Screen s;
    EXPECT_EQ(testing::error_of([&] { s.set_colour(c.a, c.b); }), Error::kIllegalFunctionCall)
        << "colour " << c.a << "," << c.b;
    // A refused call must not take over half of the pair: in 0 on 16 the foreground alone would be
    // valid.
    EXPECT_EQ(s.attribute(), kNormalVideo);
  }
  Screen s;
  // The highest values of each range are still accepted.
  EXPECT_EQ(testing::error_of([&] { s.set_cursor(25, 80); }), std::nullopt);
  EXPECT_EQ(testing::error_of([&] { s.set_colour(31, 15); }), std::nullopt);
}

}  // namespace
}  // namespace console
