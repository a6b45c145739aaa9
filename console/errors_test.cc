/*
 * Checks the error texts, the address text and what each kind of program end leaves on the screen,
 * on the disk and as exit status. The tests of ends build a Console on fakes, put the cursor on a
 * known row and call finish_program with a hand-made ProgramEnd, so the expected address is a
 * fixed text. The last two go through run_program with real raises and compare only the part of
 * the notice before the address, which depends on this file's name and line numbers.
 */
#include "console/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/testing/fakes.h"
#include "console/testing/program_end.h"

namespace console {
namespace {

using testing::TestConsole;

// Fills a text up to a whole 80-column row, as row_text returns it. The text must not be longer
// than 80 characters: the subtraction is unsigned and would wrap to a huge count.
std::string pad(const std::string& s) { return s + std::string(80 - s.size(), ' '); }
const std::string kBlankRow(80, ' ');

// The table is kept by hand, so a new Error needs a row here as well as a case in error_message.
TEST(ErrorMessage, Table) {
  const std::vector<std::pair<Error, const char*>> table = {
      {Error::kIllegalFunctionCall, "Illegal function call"},
      {Error::kOverflow, "Overflow"},
      {Error::kOutOfMemory, "Out of memory"},
      {Error::kOutOfStringSpace, "Out of string space"},
      {Error::kDeviceTimeout, "Device Timeout"},
      {Error::kDeviceFault, "Device Fault"},
      {Error::kOutOfPaper, "Out of Paper"},
      {Error::kFieldOverflow, "FIELD overflow"},
      {Error::kBadFileNumber, "Bad file number"},
      {Error::kFileNotFound, "File not found"},
      {Error::kBadFileMode, "Bad file mode"},
      {Error::kFileAlreadyOpen, "File already open"},
      {Error::kDiskFull, "Disk full"},
      {Error::kInputPastEnd, "Input past end"},
      {Error::kBadRecordNumber, "Bad record number"},
      {Error::kTooManyFiles, "Too many files"},
      {Error::kDeviceUnavailable, "Device Unavailable"},
      {Error::kDiskWriteProtect, "Disk Write Protect"},
      {Error::kDiskNotReady, "Disk not Ready"},
      {Error::kDiskMediaError, "Disk Media Error"},
  };
  for (const auto& [error, message] : table)
    EXPECT_EQ(error_message(error), message) << "error " << static_cast<int>(error);
}

// The default argument is evaluated where here() is called, so the result is the caller's line and
// not this one.
SourceLocation here(SourceLocation where = SourceLocation::current()) { return where; }

TEST(LocationText, FourHexDigitsAColonAndFourMore) {
  const std::regex form("[0-9A-F]{4}:[0-9A-F]{4}");
  std::vector<SourceLocation> places;
  for (int i = 0; i < 2; ++i) places.push_back(here());  // the same place twice
  // This call and the next must stay on lines of their own: a place is only file and line, so two
  // calls on one line would give equal texts.
  places.push_back(here());
  places.push_back(here());
  for (const auto& p : places) EXPECT_TRUE(std::regex_match(location_text(p), form)) << p.line();
  EXPECT_EQ(location_text(places[0]), location_text(places[1]));
  EXPECT_NE(location_text(places[1]), location_text(places[2]));
  EXPECT_NE(location_text(places[2]), location_text(places[3]));
}

TEST(LocationText, RaisedEndsCarryThePlaceTheyWereRaisedAt) {
  std::set<std::string> seen;
  for (int i = 0; i < 2; ++i) {
    const auto where = SourceLocation::current();
    // The default argument of raise_error is evaluated inside the lambda, so the address is that
    // of this line. Joining it with the line above would make the two places equal and fail the
    // check that they differ.
    const std::optional<ProgramEnd> end = testing::end_of([] { raise_error(Error::kOverflow); });
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->kind, ProgramEnd::Kind::kError);
    EXPECT_EQ(end->error, Error::kOverflow);
    // Raised on the line after `where`: same file half, next line.
    EXPECT_EQ(end->location.substr(0, 5), location_text(where).substr(0, 5));
    EXPECT_NE(end->location, location_text(where));
    seen.insert(end->location);
  }
  const std::optional<ProgramEnd> stop = testing::end_of([] { raise_stop(); });
  ASSERT_TRUE(stop.has_value());
  EXPECT_EQ(stop->kind, ProgramEnd::Kind::kStop);
  seen.insert(stop->location);
  EXPECT_EQ(seen.size(), 2u);  // the loop's place once, the stop's place once
}

// Fixture with a console on fake devices and a display that records what it is shown. The console
// is declared last because it is built from the members above it, and so it is also destroyed
// before them.
class ProgramEndTest : public ::testing::Test {
 protected:
  TestConsole t;
  testing::RecordingDisplay display;
  Console console{t.keys, display, t.clock, t.disk, t.printer};

  // Text on row 5 so the report's place below it shows.
  void write_on_row(int row, const std::string& text) {
    // No line end follows the text, so the cursor stays on this row and the notice's own first
    // line end has to leave it.
    console.screen.set_cursor(row, 1);
    console.screen.write(text);
  }
  void expect_cursor(int row, int col) {
    EXPECT_EQ(console.screen.cursor_row(), row);
    EXPECT_EQ(console.screen.cursor_col(), col);
  }
};

// From row 5 the first line end leads to row 6 for the notice, the second to row 7, which stays
// empty, and the third to row 8, where the cursor rests.
TEST_F(ProgramEndTest, ErrorReportStandsBelowTheCursorRowFollowedByAnEmptyRow) {
  write_on_row(5, "ENTER BAND: ");
  const int status = finish_program(
      console, ProgramEnd{ProgramEnd::Kind::kError, Error::kFileNotFound, "1A2F:04B7"});
  EXPECT_EQ(status, 1);
  EXPECT_EQ(console.screen.row_text(5), pad("ENTER BAND: "));
  EXPECT_EQ(console.screen.row_text(6), pad("File not found at address 1A2F:04B7"));
  EXPECT_EQ(console.screen.row_text(7), kBlankRow);
  expect_cursor(8, 1);
  ASSERT_EQ(display.shows(), 1);
  // Equal only if nothing changes the screen after it has been shown.
  EXPECT_EQ(display.last_shown(), console.screen);
}

TEST_F(ProgramEndTest, StopNotice) {
  write_on_row(3, "SUMMARY");
  // The error given here must have no effect: a stop prints no message text and returns 0 whatever
  // the field holds.
  EXPECT_EQ(
      finish_program(console, ProgramEnd{ProgramEnd::Kind::kStop, Error::kOverflow, "0F3C:0123"}),
      0);
  EXPECT_EQ(console.screen.row_text(4), pad("STOP at address 0F3C:0123"));
  EXPECT_EQ(console.screen.row_text(5), kBlankRow);
  expect_cursor(6, 1);
}

TEST_F(ProgramEndTest, BreakNotice) {
  write_on_row(10, "ENTER CONTEST NAME: W1");
  EXPECT_EQ(finish_program(console, ProgramEnd{ProgramEnd::Kind::kBreak, Error::kOverflow, ""}), 1);
  EXPECT_EQ(console.screen.row_text(10), pad("ENTER CONTEST NAME: W1"));
  EXPECT_EQ(console.screen.row_text(11), pad("*Break*"));
  // One line end fewer than after a stop or an error: from row 10 the notice goes to row 11 and
  // the cursor to row 12, with no empty row between.
  expect_cursor(12, 1);
  EXPECT_EQ(console.screen.row_text(12), kBlankRow);
}

TEST_F(ProgramEndTest, NormalEndIsALineEnd) {
  write_on_row(7, "DONE");
  const Screen before_end = console.screen;
  EXPECT_EQ(finish_program(console, ProgramEnd{}), 0);
  expect_cursor(8, 1);
  // Compares the rows alone, since the cursor is meant to differ: it moves from row 7 to row 8.
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(console.screen.row_text(row), before_end.row_text(row)) << row;
}

// Each of the three line ends on row 24 scrolls rows 1 to 24 up by one. LAST goes from 24 to 21;
// the report, written after the first scroll, goes from 24 to 22; the cursor stays on row 24.
TEST_F(ProgramEndTest, ReportOnRow24ScrollsAndLeavesRow25Alone) {
  console.screen.set_cursor(25, 1);
  console.screen.write("KEYS");
  write_on_row(24, "LAST");
  finish_program(console, ProgramEnd{ProgramEnd::Kind::kError, Error::kDeviceTimeout, "1234:ABCD"});
  EXPECT_EQ(console.screen.row_text(21), pad("LAST"));
  EXPECT_EQ(console.screen.row_text(22), pad("Device Timeout at address 1234:ABCD"));
  EXPECT_EQ(console.screen.row_text(23), kBlankRow);
  EXPECT_EQ(console.screen.row_text(24), kBlankRow);
  EXPECT_EQ(console.screen.row_text(25), pad("KEYS"));
  expect_cursor(24, 1);
}

TEST_F(ProgramEndTest, EveryEndClosesEveryFile) {
  // The passes share one console and open the same file numbers, so each relies on the pass before
  // having closed them.
  for (const auto kind : {ProgramEnd::Kind::kNormal, ProgramEnd::Kind::kStop,
                          ProgramEnd::Kind::kError, ProgramEnd::Kind::kBreak}) {
    SCOPED_TRACE(static_cast<int>(kind));
    console.files.open("O", 1, "HAMDES.DAT");
    Print(console.files.output(1)).text("FIELD DAY").end();
    console.files.open("R", 2, "HM20.DAT", 55);
    finish_program(console, ProgramEnd{kind, Error::kDiskFull, "0000:0000"});
    EXPECT_FALSE(console.files.is_open(1));
    EXPECT_FALSE(console.files.is_open(2));
    // Asks the disk itself, so a descriptor left open is noticed even when the file number is free
    // again.
    EXPECT_EQ(t.disk.open_files(), 0);
    // The 9 characters, CR LF, the end mark 1A and 116 zero bytes make one block of 128.
    EXPECT_EQ(t.dir.read("HAMDES.DAT"), "FIELD DAY\r\n\x1a" + std::string(116, '\0'));
  }
}

TEST_F(ProgramEndTest, FailureWhileClosingKeepsTheFirstReport) {
  console.files.open("O", 1, "HAMDES.DAT");
  // Set after the open, so the failure falls into the closing, which has to write the end mark
  // even for a file without text.
  t.disk.fail_write(1, ENOSPC);
  EXPECT_EQ(finish_program(console,
                           ProgramEnd{ProgramEnd::Kind::kError, Error::kOutOfPaper, "0001:0002"}),
            1);
  EXPECT_FALSE(console.files.is_open(1));
  EXPECT_EQ(console.screen.row_text(2), pad("Out of Paper at address 0001:0002"));
  EXPECT_EQ(console.screen.row_text(3), kBlankRow);
  expect_cursor(4, 1);
}

// The five runs share one screen, so each starts where the last left the cursor: row 2 after the
// normal end, 5 after the stop, 8 after the error, 10 after the break and 11 after the last.
TEST_F(ProgramEndTest, RunProgramEndsEveryWay) {
  EXPECT_EQ(run_program(console, [&] { console.screen.write("HELLO"); }), 0);
  EXPECT_EQ(console.screen.row_text(1), pad("HELLO"));
  expect_cursor(2, 1);

  EXPECT_EQ(run_program(console, [] { raise_stop(); }), 0);
  EXPECT_EQ(console.screen.row_text(3).substr(0, 16), "STOP at address ");

  EXPECT_EQ(run_program(console,
                        [&] {
                          console.files.open("O", 1, "OUT.TXT");
                          console.files.line_read(1);  // fails: Input past end
                          console.screen.write("NOT REACHED");
                        }),
            1);
  EXPECT_EQ(console.screen.row_text(6).substr(0, 26), "Input past end at address ");
  EXPECT_EQ(console.screen.row_text(7), kBlankRow);
  EXPECT_FALSE(console.files.is_open(1));
  EXPECT_EQ(t.dir.read("OUT.TXT"), "\x1a" + std::string(127, '\0'));

  EXPECT_EQ(run_program(console, [] { raise_break(); }), 1);
  EXPECT_EQ(console.screen.row_text(9), pad("*Break*"));

  EXPECT_EQ(run_program(console, [] { raise_normal_end(); }), 0);
  expect_cursor(11, 1);
  // One show for each run, whichever way it ended.
  EXPECT_EQ(display.shows(), 5);
}

TEST_F(ProgramEndTest, RunProgramClosesFilesAndPassesOtherExceptionsOn) {
  EXPECT_THROW(run_program(console,
                           [&] {
                             console.files.open("O", 1, "OUT.TXT");
                             Print(console.files.output(1)).text("PART").end();
                             t.keys.next_key();  // the script is empty
                           }),
               testing::KeysExhausted);
  // The console still exists here, so it was run_program that closed the file, not a destructor.
  EXPECT_FALSE(console.files.is_open(1));
  // The text printed before the exception is kept: 4 characters, CR LF, the end mark and 121 zero
  // bytes, again 128.
  EXPECT_EQ(t.dir.read("OUT.TXT"), "PART\r\n\x1a" + std::string(121, '\0'));
}

}  // namespace
}  // namespace console
