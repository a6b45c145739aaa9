/*
 * Compares the bytes of the three printouts with expected text built up from column positions. The
 * fixture sets up a contest with prefix dupe sheets, loads a band from a list of records and
 * prints on the fake printer, whose bytes accumulate until they are cleared. Small helpers build
 * the expected headers, group headings and rows, so a test states just what differs for its band.
 * Tests that need suffix order change the setting before they add entries, because the printouts
 * take the order of the call index as they find it.
 */
#include "logger/reports/printouts.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/testing/fakes.h"
#include "console/testing/program_end.h"
#include "logger/logger.h"
#include "logger/testing/typing_fixture.h"

namespace logger {
namespace {

// A printed line built from texts placed at 1-based columns, ended by CR LF;
// the expected bytes come from the columns the printouts are laid out at.
std::string cols(const std::vector<std::pair<int, std::string>>& parts) {
  // Parts must come in ascending column order without overlapping: resize pads a short line up to
  // the next column but would cut a longer one. HM20.DAT, 8 characters, grows to 14 before a text
  // at column 15.
  std::string line;
  for (const auto& [column, text] : parts) {
    line.resize(static_cast<std::size_t>(column - 1), ' ');
    line += text;
  }
  return line + "\r\n";
}

std::string line(const std::string& text) { return text + "\r\n"; }

// What ends a printed page. It is three characters long, a length the paging test uses to step
// over it.
const std::string kFormFeedLine = "\f\r\n";

// Joins the test framework's base class to the typing fixture, so that the tests reach the logger
// and the fake console as members.
class PrintoutTest : public ::testing::Test, public testing::TypingFixture {
 protected:
  PrintoutTest() {
    lg.settings.description = "TEST CONTEST";
    // Kind 1 files calls by prefix; the suffix tests set 0.
    lg.settings.dupe_sheet_kind = 1;
    lg.settings.exchange_code = 1;
    lg.settings.exchange_heading = "SECT";
    lg.settings.aux_heading1 = "NAME";
    lg.settings.aux_heading2 = "QTH";
    load_band({});
  }

  // Logs an entry: written to the band log file with the others and
  // loaded as the start-up loads it.
  void add(const std::string& prefix, const std::string& suffix, const std::string& exchange,
           const std::string& time = "14:02") {
    // The whole list is loaded again for each new entry, so entry numbers follow the order of the
    // calls to add.
    added.push_back({.prefix = prefix, .suffix = suffix, .exchange = exchange, .time = time});
    load_band(added);
  }

  // The printouts of the band, on the test printer.
  void chronological_log() {
    print_chronological_log(lg.band, lg.settings, lg.con.clock, lg.con.printer);
  }
  void dupe_sheet() { print_dupe_sheet(lg.band, lg.settings, lg.con.clock, lg.con.printer); }
  void scoring() { print_scoring(lg.band, lg.settings, lg.con.clock, lg.con.printer); }

  // Refers to the printer's own buffer, which holds everything printed since the last clear.
  const std::string& printed() { return t.printer.bytes(); }

  // A short name for the fixture's console; the fixture is a base class, so it exists before this
  // reference is bound.
  console::testing::TestConsole& t = tc;
  std::vector<testing::Record> added;  // the entries of the band so far
};

// The numbers are passed with their leading blank, such as " 3", and the blank that follows a
// printed number is added here. Columns 15, 29 and 43 are print zones 14 wide; the second number
// starts at 69 because its 26-character label begins at 43.
std::string chronological_header(const std::string& last, const std::string& count) {
  return line("CHRONOLOGICAL LISTING OF CONTACTS ") +
         cols({{1, "HM20.DAT"}, {15, "TEST CONTEST"}}) +
         cols({{1, "14:02:00"}, {15, "01-15-1985"}}) +
         cols({{1, "LAST ENTRY IN LOG: "},
               {29, last + " "},
               {43, "   NUMBER OF MULTIPLIERS: "},
               {69, count + " "}}) +
         cols({{1, "ENTRY"},
               {10, "DATE"},
               {17, "TIME"},
               {24, "CALL"},
               {35, "SECT"},
               {40, "RST"},
               {44, "MODE"},
               {50, "NAME   "},
               {59, "QTH    "},
               {68, "PTS"}}) +
         line(" ");
}

TEST_F(PrintoutTest, ChronologicalListingOfAnEmptyLogIsTheHeaderAndAFormFeed) {
  chronological_log();
  EXPECT_EQ(printed(), chronological_header(" 0", " 0") + kFormFeedLine);
}

// Regression: the printout header read the clock twice, time first, and
// the time's rounding carried past 23:59:59 without moving the date: at
// 23:59:59.70 the header said 00:00:00 of the day that was ending, and a
// midnight between the two readings paired one day's time with the next
// day's date. Both now come from one reading.
TEST_F(PrintoutTest, HeaderTimeAndDateAtMidnight) {
  // The first reading is the clock's current time and later ones follow on further reads, so a
  // printout that read the clock twice would get two different times.
  struct Case {
    const char* name;
    std::vector<console::DateTime> readings;
    const char* time;
    const char* date;
  } cases[] = {
      {"23:59:59.70", {{1985, 1, 15, 23, 59, 59, 70}}, "00:00:00", "01-16-1985"},
      {"midnight between readings",
       {{1985, 1, 15, 23, 59, 59, 40}, {1985, 1, 16, 0, 0, 0, 40}},
       "23:59:59",
       "01-15-1985"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the previous case's output; otherwise the search below would find the older header
    // first.
    t.printer.clear();
    t.clock.set(c.readings[0]);
    for (std::size_t i = 1; i < c.readings.size(); ++i) t.clock.then(c.readings[i]);
    chronological_log();
    const std::string want = cols({{1, c.time}, {15, c.date}});
    // The 14 skips the 12 characters of the description and its line end, which leads to the start
    // of the time line.
    EXPECT_EQ(printed().substr(printed().find("TEST CONTEST\r\n") + 14, want.size()), want);
  }
}

TEST_F(PrintoutTest, ChronologicalEntryLineColumns) {
  add("K2", "AB", "NNJ");
  add("W1", "AW", "NNJ");
  // The blanks inside the suffix are kept in the displayed call, while a short prefix is closed
  // up, as in K2AB. The call takes 11 columns either way.
  add("KA2", "A  /M", "WNY");
  chronological_log();
  // Entry 2 repeats NNJ and so has a blank at column 50; entry 3 brings the second new exchange,
  // WNY, and shows 2.
  const std::string expected = chronological_header(" 3", " 2") +
                               cols({{1, " 1 "},
                                     {7, " 01-15-85 14:02"},
                                     {24, "K2AB       "},
                                     {35, "NNJ  599 PH"},
                                     {50, " 1"}}) +
                               cols({{1, " 2 "},
                                     {7, " 01-15-85 14:02"},
                                     {24, "W1AW       "},
                                     {35, "NNJ  599 PH"},
                                     {50, " "}}) +
                               cols({{1, " 3 "},
                                     {7, " 01-15-85 14:02"},
                                     {24, "KA2A  /M   "},
                                     {35, "WNY  599 PH"},
                                     {50, " 2"}}) +
                               kFormFeedLine;
  EXPECT_EQ(printed(), expected);
}

TEST_F(PrintoutTest, ChronologicalPagesOfFiftyEntries) {
  // Both sides of the page limit: 50 entries just fill page 1, and the 51st has to move to page 2.
  for (int entries : {50, 51}) {
    SCOPED_TRACE(entries);
    t.printer.clear();
    std::vector<testing::Record> logged;
    // The calls repeat after 26 entries, which does not matter here: the listing prints each
    // entry, duplicate or not.
    for (int i = 0; i < entries; ++i)
      logged.push_back(
          {.prefix = "K2", .suffix = std::string(1, static_cast<char>('A' + i % 26)) + "A"});
    load_band(logged);
    chronological_log();
    const std::string& out = printed();
    const std::string count = " " + std::to_string(entries);
    const std::string header = chronological_header(count, " 1");
    // Page 1: header, 50 lines, form feed; page 2: header, the rest, form feed.
    ASSERT_EQ(out.substr(0, header.size()), header);
    // The first form feed marks the end of page 1; line ends between the header and this point
    // count the entries.
    std::size_t ff1 = out.find('\f');
    ASSERT_NE(ff1, std::string::npos);
    std::size_t lines_page1 = 0;
    for (std::size_t i = header.size(); i < ff1; ++i) lines_page1 += out[i] == '\n';
    EXPECT_EQ(lines_page1, 50u);
    // Steps over the form feed and its CR LF to the header of page 2.
    const std::string page2 = out.substr(ff1 + 3);
    ASSERT_EQ(page2.substr(0, header.size()), header);
    std::size_t lines_page2 = 0;
    for (std::size_t i = header.size(); i < page2.size(); ++i) lines_page2 += page2[i] == '\n';
    // For 50 entries page 2 has just the form feed line after its header, 0 + 1; for 51 it has 1 +
    // 1.
    EXPECT_EQ(lines_page2, static_cast<std::size_t>(entries - 50 + 1));  // + the form feed line
    EXPECT_EQ(page2.substr(page2.size() - 3), kFormFeedLine);
  }
}

TEST_F(PrintoutTest, ThirdNewExchangeShowsItsNumberAtColumnFiftyOne) {
  add("K2", "AB", "NNJ");
  add("W1", "AW", "WNY");
  add("N2", "XX", "ENY");
  chronological_log();
  const std::string& out = printed();
  // The last " 3 " starts the third entry's line. The header has an earlier one, and the
  // multiplier number at the end of the line is followed by CR rather than a blank.
  const std::string entry3 = out.substr(out.rfind(" 3 "));
  // Offset 49 is column 50: the number's leading blank stands there and the digit at 51.
  EXPECT_EQ(entry3.substr(49, 2), " 3");
  EXPECT_EQ(entry3.substr(51, 2), "\r\n");
}

TEST_F(PrintoutTest, EntryNumberTwoThousandFillsColumnsOneToSix) {
  load_band(std::vector<testing::Record>(2000, {.prefix = "K2", .suffix = "AB"}));
  chronological_log();
  const std::string& out = printed();
  // The line end in the search text rules out the 2000 in the header, which is not at the start of
  // a line.
  const std::size_t at = out.find("\r\n 2000 ");
  ASSERT_NE(at, std::string::npos);
  // The 22 characters are 6 for the number, 15 for date and time with their leading blank, and 1
  // of the gap before the call.
  EXPECT_EQ(out.substr(at + 2, 22), " 2000  01-15-85 14:02 ");
}

TEST_F(PrintoutTest, HeadingsAreCutAndPadded) {
  // SECTION is cut to 4 characters and OPERATORS to 7, and the empty heading becomes 7 blanks, so
  // PTS stays in its column.
  lg.settings.exchange_heading = "SECTION";
  lg.settings.aux_heading1 = "";
  lg.settings.aux_heading2 = "OPERATORS";
  chronological_log();
  EXPECT_NE(printed().find("\r\nENTRY    DATE   TIME   CALL       SECT RST MODE  " +
                           std::string(7, ' ') + "  OPERATO  PTS\r\n"),
            std::string::npos);
}

TEST_F(PrintoutTest, LongDescriptionStartsALineOfItsOwn) {
  // From column 15 a text of 67 characters would reach column 81. The blanks that fill the first
  // zone are still printed before the line breaks.
  lg.settings.description = std::string(67, 'D');
  chronological_log();
  EXPECT_NE(printed().find("\r\nHM20.DAT      \r\n" + std::string(67, 'D') + "\r\n"),
            std::string::npos);
}

// The dupe sheet's header block.
std::string sheet_header(const std::string& last, const std::string& count) {
  // Time and date come before the band here, the reverse of the chronological header, and the
  // count stands on a line of its own.
  return cols({{1, "14:02:00"}, {15, "01-15-1985"}}) +
         cols({{1, "HM20.DAT"}, {15, "TEST CONTEST"}}) +
         cols({{1, "LAST ENTRY IN LOG: "}, {29, last + " "}, {43, "   NUMBER OF SECTIONS: "}}) +
         line(count + " ") + line(" ");
}

// Each cell holds a blank, so the row is 60 characters long rather than an empty line. One such
// row closes every group.
const std::string kBlankSheetRow = cols({{1, " "}, {15, " "}, {30, " "}, {45, " "}, {60, " "}});

std::string group_heading(const std::string& chars) {
  static const int columns[] = {2, 17, 32, 47, 62};
  std::vector<std::pair<int, std::string>> parts;
  // Takes as many columns as there are characters, so the last group, Z, yields a single heading.
  for (std::size_t k = 0; k < chars.size(); ++k) parts.push_back({columns[k], chars.substr(k, 1)});
  return cols(parts);
}

const char* const kGroups[] = {"01234", "56789", "ABCDE", "FGHIJ", "KLMNO", "PQRST", "UVWXY", "Z"};

TEST_F(PrintoutTest, DupeSheetOfAnEmptyBand) {
  dupe_sheet();
  std::string expected = sheet_header(" 0", " 0");
  // An empty group is its heading, one row of blanks and an empty line.
  for (const char* g : kGroups) expected += group_heading(g) + kBlankSheetRow + "\r\n";
  expected += line(" ") + line(std::string(20, ' ') + "EXCHANGES WORKED:") + kFormFeedLine;
  EXPECT_EQ(printed(), expected);
}

// A sheet row: display forms placed at the five columns.
std::string sheet_row(const std::vector<std::string>& cells) {
  static const int columns[] = {1, 15, 30, 45, 60};
  std::vector<std::pair<int, std::string>> parts;
  for (std::size_t k = 0; k < 5; ++k) {
    // A missing or empty cell becomes the single blank that the printout puts there, so callers
    // can leave out trailing cells.
    std::string c = k < cells.size() && !cells[k].empty() ? cells[k] : " ";
    parts.push_back({columns[k], c});
  }
  return cols(parts);
}

// A call as the sheet shows it, padded to 11 characters.
std::string form(const std::string& call) {
  std::string f = call;
  f.resize(11, ' ');
  return f;
}

// Entries are added out of order on purpose: under K the sheet must list K1XX, K2AB, KA2A  /M,
// although K2AB was logged first.
TEST_F(PrintoutTest, PrefixDupeSheetFilesCallsByFirstPrefixCharacter) {
  add("K2", "AB", "NNJ");
  add("W1", "AW", "NNJ");
  add("K1", "XX", "WNY");
  add("4X4", "AB", "DX");
  add("KA2", "A  /M", "NNJ");
  dupe_sheet();
  const std::string& out = printed();
  const std::string groups_start = sheet_header(" 5", " 3");
  ASSERT_EQ(out.substr(0, groups_start.size()), groups_start);
  std::string expected = groups_start;
  expected +=
      group_heading("01234") + sheet_row({"", "", "", "", form("4X4AB")}) + kBlankSheetRow + "\r\n";
  expected += group_heading("56789") + kBlankSheetRow + "\r\n";
  expected += group_heading("ABCDE") + kBlankSheetRow + "\r\n";
  expected += group_heading("FGHIJ") + kBlankSheetRow + "\r\n";
  expected += group_heading("KLMNO") + sheet_row({form("K1XX")}) + sheet_row({form("K2AB")}) +
              sheet_row({form("KA2A  /M")}) + kBlankSheetRow + "\r\n";
  expected += group_heading("PQRST") + kBlankSheetRow + "\r\n";
  expected += group_heading("UVWXY") + sheet_row({"", "", form("W1AW")}) + kBlankSheetRow + "\r\n";
  expected += group_heading("Z") + kBlankSheetRow + "\r\n";
  // Exchanges appear in the order first worked, each padded to 4 characters plus 3 blanks. Three
  // values do not complete a line of ten, so the form feed follows directly.
  expected +=
      line(" ") + line(std::string(20, ' ') + "EXCHANGES WORKED:") + "NNJ    WNY    DX     \f\r\n";
  EXPECT_EQ(out, expected);
}

TEST_F(PrintoutTest, SuffixDupeSheetFilesOddKeyCharacters) {
  // Set before the entries are added, so that the band is loaded under this setting.
  lg.settings.dupe_sheet_kind = 0;
  add("K2", "AB", "NNJ");
  add("W1", "AB", "NNJ");
  add("K2", "/P ", "NNJ");  // key character below 0: column 0
  add("K2", ":X ", "NNJ");  // a colon, between 9 and A: column A
  add("K2", "ZZ", "NNJ");
  add("K2", "[Q ", "NNJ");  // after Z: not printed
  dupe_sheet();
  const std::string& out = printed();
  // The header still counts all 6 entries, including the one that no column takes.
  std::string expected = sheet_header(" 6", " 1");
  expected += group_heading("01234") + sheet_row({form("K2/P")}) + kBlankSheetRow + "\r\n";
  expected += group_heading("56789") + kBlankSheetRow + "\r\n";
  expected += group_heading("ABCDE") + sheet_row({form("K2:X"), "", "", "", ""}) +
              sheet_row({form("K2AB")}) + sheet_row({form("W1AB")}) + kBlankSheetRow + "\r\n";
  for (const char* g : {"FGHIJ", "KLMNO", "PQRST", "UVWXY"}) {
    expected += group_heading(g) + kBlankSheetRow + "\r\n";
  }
  expected += group_heading("Z") + sheet_row({form("K2ZZ")}) + kBlankSheetRow + "\r\n";
  expected += line(" ") + line(std::string(20, ' ') + "EXCHANGES WORKED:") + "NNJ    \f\r\n";
  EXPECT_EQ(out, expected);
}

TEST_F(PrintoutTest, ExchangesWorkedTenToALine) {
  // Ten values complete a line and leave the form feed on its own; the eleventh shares its line
  // with the form feed.
  for (int count : {10, 11}) {
    SCOPED_TRACE(count);
    t.printer.clear();
    // Entries pile up in the fixture, so the 10 of the first round would otherwise be loaded again
    // in the second.
    added.clear();
    std::string values;
    for (int i = 0; i < count; ++i) {
      // Gives X10 to X20, different for each entry, so that each one adds an exchange although the
      // call is the same.
      std::string x = "X" + std::to_string(10 + i);
      add("K2", "AB", x);
      x.resize(4, ' ');
      values += x + "   ";
      if ((i + 1) % 10 == 0) values += " \r\n";
    }
    dupe_sheet();
    const std::string tail =
        line(std::string(20, ' ') + "EXCHANGES WORKED:") + values + kFormFeedLine.substr(0);
    const std::string& out = printed();
    ASSERT_GE(out.size(), tail.size());
    // Compares the end of the output alone; the groups above it are covered by other tests.
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  }
}

// The first number follows its label directly instead of starting a zone: 19 characters of label
// and 3 of number, then the next zone at column 29.
std::string scoring_header(const std::string& last, const std::string& count) {
  return cols({{1, "HM20.DAT"}, {15, "TEST CONTEST"}}) + line("SCORING FOR: 20 BAND") +
         cols({{1, "14:02:00"}, {15, "01-15-1985"}}) +
         cols(
             {{1, "LAST ENTRY IN LOG: " + last + " "}, {29, "NUMBER OF SECTIONS: " + count + " "}});
}

TEST_F(PrintoutTest, ScoringWithPrefixDupeSheets) {
  for (const char* call : {"K2AA", "W1AA", "K2BB", "W1BB", "W1CC"}) {
    std::string c = call;
    // Each call splits into a two-character prefix and the rest.
    add(c.substr(0, 2), c.substr(2), "NNJ");
  }
  scoring();
  // The calls were logged with K2 and W1 mixed, but the index brings equal prefixes together,
  // which gives runs of 2 and 3.
  EXPECT_EQ(printed(), scoring_header(" 5", " 1") + cols({{1, "K2"}, {7, " 2 "}}) +
                           cols({{1, "W1"}, {7, " 3 "}}));
}

TEST_F(PrintoutTest, ScoringRunsOfOne) {
  add("K2", "AA", "NNJ");
  add("N2", "AA", "NNJ");
  add("W1", "AA", "NNJ");
  scoring();
  // A run of one prints the prefix, padded to 4, and a blank; the last line adds its count, so W1
  // shows 1.
  EXPECT_EQ(printed(), scoring_header(" 3", " 1") + line("K2   ") + line("N2   ") +
                           cols({{1, "W1"}, {7, " 1 "}}));
}

TEST_F(PrintoutTest, ScoringWithSuffixDupeSheetsRepeatsPrefixes) {
  // With calls sorted by suffix the order is K2, W1, K2, so K2 is reported twice instead of once
  // with 2.
  lg.settings.dupe_sheet_kind = 0;
  add("K2", "AA", "NNJ");
  add("W1", "AB", "NNJ");
  add("K2", "AC", "NNJ");
  scoring();
  EXPECT_EQ(printed(), scoring_header(" 3", " 1") + line("K2   ") + line("W1   ") +
                           cols({{1, "K2"}, {7, " 1 "}}));
}

TEST_F(PrintoutTest, ScoringOfOneEntryAndOfAnEmptyBand) {
  scoring();
  // No runs at all: nothing may follow the header.
  EXPECT_EQ(printed(), scoring_header(" 0", " 0"));
  t.printer.clear();
  add("K2", "AA", "NNJ");
  scoring();
  // A single entry is also the final run, so its count of 1 is printed.
  EXPECT_EQ(printed(), scoring_header(" 1", " 1") + cols({{1, "K2"}, {7, " 1 "}}));
}

TEST_F(PrintoutTest, PrintoutsLeaveTheScreenAsItWas) {
  add("K2", "AA", "NNJ");
  lg.con.screen.set_cursor(23, 5);
  lg.con.screen.write("K2A");
  // A copy, not a reference, so that it keeps the state from before the printouts.
  const console::Screen before = lg.con.screen;
  chronological_log();
  dupe_sheet();
  scoring();
  EXPECT_TRUE(lg.con.screen == before);
}

TEST_F(PrintoutTest, PrinterFaultEndsWithTheStatusReport) {
  // The fault comes at the tenth byte, inside the first header line, and must leave the printout
  // as an error instead of being swallowed.
  t.printer.fail_at(10, console::Error::kOutOfPaper);
  EXPECT_EQ(console::testing::error_of([&] { dupe_sheet(); }), console::Error::kOutOfPaper);
}

}  // namespace
}  // namespace logger
