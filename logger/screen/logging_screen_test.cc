/*
 * Draws on a `console::Screen` in memory and compares its rows with expected text, attribute bytes
 * and cursor positions. The helpers build full 80-column rows, so stray characters anywhere in a
 * compared row make a test fail. The `FixedParts` tests use the command table's softkey labels,
 * while the band line and multiplier tests take a fresh screen without labels for each case.
 */
#include "logger/screen/logging_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "aids/rig_view.h"
#include "console/screen.h"
#include "logger/aids/operating_aids.h"
#include "logger/command_table.h"

namespace logger {
namespace {

// `row_text` gives all 80 columns, so expected texts are filled up with blanks to match.
std::string row(std::string s) {
  s.resize(80, ' ');
  return s;
}

// Attribute bytes of a row: `reverse` marks the reverse-video columns.
std::string attributes(const std::string& reverse) {
  // Every column starts as normal video (0x07), and only an 'R' turns it to reverse (0x70). An
  // empty argument therefore describes a row wholly in normal video.
  std::string a(80, '\x07');
  for (std::size_t i = 0; i < reverse.size() && i < 80; ++i) {
    if (reverse[i] == 'R') a[i] = '\x70';
  }
  return a;
}

// Column 1, then eight texts of 8 characters two columns apart.
std::string label_row(const char* const (&texts)[8]) {
  // The widths add up to a full row: 1 + 8 * 8 + 7 * 2 + 1 = 80. The last blank is column 80,
  // which no label reaches.
  std::string r = " ";
  for (int k = 0; k < 8; ++k) r += std::string(texts[k]) + (k < 7 ? "  " : " ");
  return r;
}
// The two columns between labels stay in normal video, since the colours are switched for each
// label separately.
const std::string kLabelAttributes =
    attributes(" RRRRRRRR  RRRRRRRR  RRRRRRRR  RRRRRRRR  RRRRRRRR  RRRRRRRR  RRRRRRRR  RRRRRRRR ");

class FixedParts : public ::testing::Test {
 protected:
  console::Screen& screen() { return console_screen; }

  // Declared before `logging_screen`, which keeps a reference to it and so must be built after it
  // and destroyed before it.
  console::Screen console_screen;
  // With the labels the command table gives the logger.
  LoggingScreen logging_screen{console_screen, softkey_labels(command_table(), OperatingAids{})};
};

TEST_F(FixedParts, FixedRowsToTheByteAtStartUp) {
  logging_screen.draw("HM20.DAT", "TEST CONTEST", "PH", false);
  EXPECT_EQ(screen().row_text(1),
            row(std::string(19, ' ') + "QUORVEL'S LOGGING AND DUPING PROGRAM"));
  // 19 columns of normal video, then 36 of reverse for the header text alone; the rest of the row
  // must not be reversed.
  EXPECT_EQ(screen().row_attributes(1), attributes(std::string(19, ' ') + std::string(36, 'R')));
  EXPECT_EQ(screen().row_text(2), row("HM20.DAT      TEST CONTEST"));
  EXPECT_EQ(screen().row_attributes(2), attributes(""));
  EXPECT_EQ(screen().row_text(19), row(std::string(79, '-')));
  EXPECT_EQ(screen().row_attributes(19), attributes(""));
  // The texts come from the command table, so a label changed there has to be changed here too.
  // Only "PH" and "AUTO" follow from the arguments of `draw`.
  const char* const upper[8] = {"1: UNDO ", "2: MODE:", "3: PRINT", "4: PRINT",
                                "5:  NEW ", "6: TIME ", "7:  NEW ", "8: STOP "};
  const char* const lower[8] = {"  LAST  ", "  PH    ", "   LOG  ", "  DUPE  ",
                                "  BAND  ", "  AUTO  ", "OPERATOR", "        "};
  EXPECT_EQ(screen().row_text(24), label_row(upper));
  EXPECT_EQ(screen().row_attributes(24), kLabelAttributes);
  EXPECT_EQ(screen().row_text(25), label_row(lower));
  EXPECT_EQ(screen().row_attributes(25), kLabelAttributes);
  // Areas that `draw` leaves blank for the other methods to fill.
  for (int r : {3, 15, 16, 17, 18, 20, 21, 22, 23}) {
    EXPECT_EQ(screen().row_text(r), row("")) << "row " << r;
  }
  // Normal video again, the cursor after the band line.
  EXPECT_EQ(screen().attribute(), console::kNormalVideo);
  EXPECT_EQ(screen().cursor_row(), 2);
  // The description takes columns 15 to 26, so the cursor stands at 27.
  EXPECT_EQ(screen().cursor_col(), 27);
}

// `draw` is not called first: the upper text of F6 still appears, because redrawing a label writes
// both its rows.
TEST_F(FixedParts, ModeAndTimeModeLabels) {
  logging_screen.show_mode("CW");
  logging_screen.show_time_mode(true);
  // `substr` counts from 0, so 11 is column 12, where the label of F2 starts, and 51 is column 52,
  // that of F6.
  EXPECT_EQ(screen().row_text(25).substr(11, 8), "  CW    ");
  EXPECT_EQ(screen().row_text(25).substr(51, 8), " MANUAL ");
  EXPECT_EQ(screen().row_text(24).substr(51, 8), "6: TIME ");
  // Columns 11 to 20: the label's 8 reversed columns with one normal column on either side.
  EXPECT_EQ(screen().row_attributes(25).substr(10, 10), "\x07" + std::string(8, '\x70') + "\x07");
  EXPECT_EQ(screen().attribute(), console::kNormalVideo);
}

TEST(BandLine, DescriptionInTheNextPrintZone) {
  struct Case {
    std::string band_file, description;
    std::string row2, row3;
  } cases[] = {
      {"HM160.DAT", "FIELD DAY", row("HM160.DAT     FIELD DAY"), row("")},
      {"HM.DAT", "X", row("HM.DAT        X"), row("")},
      // 67 characters do not fit after column 15: they start on row 3.
      {"HM20.DAT", std::string(67, 'D'), row("HM20.DAT      "), row(std::string(67, 'D'))},
      {"HM20.DAT", std::string(66, 'D'), row("HM20.DAT      " + std::string(66, 'D')), row("")},
  };
  for (const Case& c : cases) {
    console::Screen screen;
    // The temporary may go at once, as everything checked below is held by `screen`.
    LoggingScreen(screen).draw(c.band_file, c.description, "PH", false);
    EXPECT_EQ(screen.row_text(2), c.row2) << c.band_file << " " << c.description;
    EXPECT_EQ(screen.row_text(3), c.row3) << c.band_file << " " << c.description;
  }
}

TEST(CountryAndRigRow, TheRigEndsBeforeTheRowsLastColumn) {
  // It stands right of the country and ends before the row's last column.
  EXPECT_EQ(LoggingScreen::kRigColumn + static_cast<int>(aids::kRigTextWidth) - 1, 79);
}

// Two of the three blanks before the digits belong to the fixed text; the third is the sign's
// place in the number.
TEST(MultiplierDisplay, Row3FromColumn1InSignedForm) {
  struct Case {
    int count;
    const char* text;
  } cases[] = {
      {0, "SECTIONS WORKED:   0"},
      {7, "SECTIONS WORKED:   7"},
      {2000, "SECTIONS WORKED:   2000"},
  };
  for (const Case& c : cases) {
    console::Screen screen;
    LoggingScreen(screen).show_multiplier_count(c.count);
    std::string row(c.text);
    row.resize(80, ' ');
    EXPECT_EQ(screen.row_text(3), row) << c.count;
    EXPECT_EQ(screen.row_attributes(3), std::string(80, '\x07')) << c.count;
    // No line end: the cursor stands right after the digits.
    EXPECT_EQ(screen.cursor_row(), 3);
    // For a count of 0 the text has 20 characters, so the cursor is at column 21.
    EXPECT_EQ(screen.cursor_col(), static_cast<int>(std::string(c.text).size()) + 1);
  }
}

TEST(MultiplierDisplay, WritesOverTheRowWithoutClearingIt) {
  console::Screen screen;
  screen.set_cursor(3, 1);
  screen.write(std::string(30, 'X'));
  LoggingScreen(screen).show_multiplier_count(5);
  // The 20 characters of the count's text replace as many X's and the other ten remain.
  EXPECT_EQ(screen.row_text(3).substr(0, 30), "SECTIONS WORKED:   5XXXXXXXXXX");
}

}  // namespace
}  // namespace logger
