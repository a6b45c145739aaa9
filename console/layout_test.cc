/*
 * Checks where Print puts text, numbers, zone advances and tabs by running short statements
 * against a Screen, a Printer and an in-memory target of unlimited width. Print keeps no position
 * of its own and asks the target for width and column, so a test sets up its case by placing the
 * cursor first. Screen rows and columns count from 1 but PrintTarget::column() from 0, so start
 * column 60 enters the layout arithmetic as 59. Screen results are read back as rows and cursor
 * position, the other targets as exact bytes.
 */
#include "console/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "console/printer.h"
#include "console/screen.h"
#include "console/testing/fakes.h"
#include "console/testing/program_end.h"

namespace console {
namespace {

// A target of unlimited width that keeps its bytes, as a text file does:
// the column counts the printable characters since the last carriage return.
class UnlimitedTarget : public PrintTarget {
 public:
  int line_width() const override { return 0; }
  int column() const override { return column_; }
  // A carriage return resets the column and other codes below 32 leave it alone, so the CR LF of
  // line_end() ends at column 0.
  void put(uint8_t c) override {
    bytes += static_cast<char>(c);
    if (c == 13) {
      column_ = 0;
    } else if (c >= 32) {
      ++column_;
    }
  }
  void line_end() override {
    put(13);
    put(10);
  }
  std::string bytes;

 private:
  int column_ = 0;
};

// row_text() covers the whole row, so an expected text needs its trailing blanks; a string longer
// than width would be cut.
std::string pad(std::string s, int width = 80) {
  s.resize(width, ' ');
  return s;
}

TEST(LayoutTest, NumberItemIsItsFormAndOneBlank) {
  struct Case {
    const char* name;
    std::function<void(Print&)> item;
    const char* want;
  } cases[] = {
      {"5", [](Print& p) { p.number(int16_t{5}); }, " 5 "},
      {"-12", [](Print& p) { p.number(int16_t{-12}); }, "-12 "},
      {"0", [](Print& p) { p.number(int16_t{0}); }, " 0 "},
      {"-32768", [](Print& p) { p.number(int16_t{-32768}); }, "-32768 "},
      {"int 7", [](Print& p) { p.number(7); }, " 7 "},
      {"real 0.5", [](Print& p) { p.number(0.5f); }, " .5 "},
      {"real 12345678", [](Print& p) { p.number(12345678.0f); }, " 1.234568E+07 "},
      {"double 2.5", [](Print& p) { p.number(2.5); }, " 2.5 "},
  };
  for (const Case& c : cases) {
    Screen s;
    Print p(s);
    c.item(p);
    EXPECT_EQ(s.row_text(1), pad(c.want)) << c.name;
    // The cursor counts from 1: the three characters of " 5 " leave it at column 4.
    EXPECT_EQ(s.cursor_col(), static_cast<int>(std::string(c.want).size()) + 1) << c.name;
  }
}

TEST(LayoutTest, NumberOutsideIntegerRangeIsAnOverflow) {
  Screen s;
  // A plain 40000 selects the int overload, whose range is that of a 16-bit integer.
  EXPECT_EQ(testing::error_of([&] { Print(s).number(40000); }), Error::kOverflow);
}

// The advance stays on the row only if the whole next zone fits. From column 43 it needs 14 blanks
// plus 14 columns, 28 of the 38 left, and reaches 57; from 57 the same 28 exceed the 24 left, so
// the line ends.
TEST(LayoutTest, ZoneAdvanceOnTheScreen) {
  // Start column on row 5 -> where the zone advance leaves the cursor.
  struct Case {
    int col, want_row, want_col;
  } cases[] = {
      {1, 5, 15},  {2, 5, 15}, {14, 5, 15}, {15, 5, 29}, {42, 5, 43}, {43, 5, 57},
      {56, 5, 57}, {57, 6, 1}, {60, 6, 1},  {71, 6, 1},  {80, 6, 1},
  };
  for (const Case& c : cases) {
    Screen s;
    s.set_cursor(5, c.col);
    Print(s).zone();
    EXPECT_EQ(s.cursor_row(), c.want_row) << "from column " << c.col;
    EXPECT_EQ(s.cursor_col(), c.want_col) << "from column " << c.col;
  }
}

TEST(LayoutTest, NumberThenZoneReachesColumn15) {
  Screen s;
  // The form and its blank take three columns, and 11 more blanks complete the first zone.
  Print(s).number(int16_t{5}).zone();
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_col(), 15);
}

TEST(LayoutTest, TextAtColumn60ThenZoneEndsTheLine) {
  Screen s;
  s.set_cursor(3, 60);
  // After "AB" the 0-based column is 61: 9 blanks and a 14-column zone need 23 columns, but 19 are
  // left.
  Print(s).text("AB").zone();
  EXPECT_EQ(s.row_text(3), pad(std::string(59, ' ') + "AB"));
  EXPECT_EQ(s.cursor_row(), 4);
  EXPECT_EQ(s.cursor_col(), 1);
}

// Each limit is tried from both sides. At column 51 exactly 30 columns are left, at 52 only 29. A
// number's trailing blank counts too, so "-5 " needs three columns and 78 is the last start that
// holds it.
TEST(LayoutTest, FitCheckStartsANewLineForItemsThatDoNotFit) {
  const std::string t30(30, 'T'), t90(90, 'T');
  struct Case {
    const char* name;
    int col;  // start column on row 5
    std::function<void(Print&)> item;
    std::string form;        // what the item writes
    int item_row, item_col;  // where it lands
  } cases[] = {
      {"30 chars at 60", 60, [&](Print& p) { p.text(t30); }, t30, 6, 1},
      {"30 chars at 51 fit", 51, [&](Print& p) { p.text(t30); }, t30, 5, 51},
      {"30 chars at 52", 52, [&](Print& p) { p.text(t30); }, t30, 6, 1},
      {"90 chars at 1 wrap", 1, [&](Print& p) { p.text(t90); }, t90, 5, 1},
      {"90 chars at 2", 2, [&](Print& p) { p.text(t90); }, t90, 6, 1},
      {"number at 78 fits", 78, [](Print& p) { p.number(int16_t{-5}); }, "-5 ", 5, 78},
      {"number at 79", 79, [](Print& p) { p.number(int16_t{-5}); }, "-5 ", 6, 1},
  };
  for (const Case& c : cases) {
    Screen s;
    s.set_cursor(5, c.col);
    Print p(s);
    c.item(p);
    // A wrapping item is compared only up to column 80 of its first row, which is 80 of the 90
    // characters.
    std::size_t on_row = std::min<std::size_t>(c.form.size(), 81 - c.item_col);
    EXPECT_EQ(s.row_text(c.item_row).substr(c.item_col - 1, on_row), c.form.substr(0, on_row))
        << c.name;
    // Row 5 must be blank up to the item, or entirely when the item moved to row 6, so no part of
    // it was written before the line end.
    EXPECT_EQ(s.row_text(5).substr(0, c.item_row == 5 ? c.item_col - 1 : 80),
              std::string(c.item_row == 5 ? c.item_col - 1 : 80, ' '))
        << c.name;
  }
}

// The target is taken modulo 80 counting from 0: column 160 becomes 159 % 80 = 79, which is screen
// column 80.
TEST(LayoutTest, TabToAColumn) {
  struct Case {
    int from, to;
    int want_row, want_col;
  } cases[] = {
      {20, 10, 6, 10},  // before the cursor: line end, then 9 blanks
      {5, 30, 5, 30},  {30, 30, 5, 30}, {1, 0, 5, 1},
      {1, 1, 5, 1},    {10, -3, 6, 1},  // below 1 is column 1
      {1, 85, 5, 5},                    // modulo the width
      {1, 160, 5, 80},
  };
  for (const Case& c : cases) {
    Screen s;
    s.set_cursor(5, 1);
    s.write(std::string(80, 'X'));  // row 5 full, so blanks show
    s.set_cursor(5, c.from);
    Print(s).tab(c.to);
    EXPECT_EQ(s.cursor_row(), c.want_row) << "tab " << c.to << " from " << c.from;
    EXPECT_EQ(s.cursor_col(), c.want_col) << "tab " << c.to << " from " << c.from;
    if (c.want_row == 5) {
      // The cells passed over turn blank, while those before the start and from the target column
      // on keep their X.
      std::string want = std::string(c.from - 1, 'X') + std::string(c.want_col - c.from, ' ') +
                         std::string(81 - c.want_col, 'X');
      EXPECT_EQ(s.row_text(5), want) << "tab " << c.to << " from " << c.from;
    }
  }
}

TEST(LayoutTest, TabBackwardsWritesTheBlanksOnTheNextRow) {
  Screen s;
  s.set_cursor(6, 1);
  s.write(std::string(80, 'X'));
  s.set_cursor(5, 20);
  Print(s).tab(10);
  // The line end leaves row 6 as it was, so the X cells after the nine blanks survive.
  EXPECT_EQ(s.row_text(6), std::string(9, ' ') + std::string(71, 'X'));
}

TEST(LayoutTest, EndIsALineEnd) {
  Screen s;
  Print(s).text("LAST").zone().number(int16_t{12}).end();
  EXPECT_EQ(s.row_text(1), pad("LAST" + std::string(10, ' ') + " 12 "));
  EXPECT_EQ(s.cursor_row(), 2);
  EXPECT_EQ(s.cursor_col(), 1);
}

TEST(LayoutTest, UnlimitedWidthHasNoFitCheckAndZonesAlwaysPad) {
  UnlimitedTarget f;
  // After 100 characters the zone pads 12 to reach 112, B makes 113, and tab(200) pads up to 199.
  // tab(5) then lies behind the column, so it ends the line and writes 4 blanks.
  Print(f).text(std::string(100, 'A')).zone().text("B").tab(200).text("C").tab(5).text("D").end();
  std::string want = std::string(100, 'A') + std::string(12, ' ') + "B" +
                     std::string(199 - 113, ' ') + "C" + "\r\n" + std::string(4, ' ') + "D\r\n";
  EXPECT_EQ(f.bytes, want);

  UnlimitedTarget g;
  // At column 70 an 80-column line would end here; with width 0 the zone pads its full 14 blanks.
  Print(g).text(std::string(70, 'A')).zone().number(int16_t{-1}).end();
  EXPECT_EQ(g.bytes, std::string(70, 'A') + std::string(14, ' ') + "-1 \r\n");
}

TEST(LayoutTest, PrinterLinesUseTheSameLayout) {
  testing::CapturePrinterPort port;
  Printer printer(port);
  // Q brings the printer to column 60, where 10 + 14 exceeds the 20 left, so the zone sends CR LF.
  // The second Print takes its column from the same printer and starts at 0.
  Print(printer).text(std::string(59, 'P')).text("Q").zone();
  Print(printer).text("AB").tab(5).number(int16_t{3}).end();
  EXPECT_EQ(port.bytes(), std::string(59, 'P') + "Q\r\nAB   3 \r\n");
}

}  // namespace
}  // namespace console
