#include "setup/setup_dialogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "console/testing/program_end.h"
#include "contest/contest_file.h"
#include "contest/testing/file_bytes.h"
#include "setup/testing/contest_dir.h"

namespace {

using console::Key;
using console::testing::KeysExhausted;
using setup::testing::contest_files_in;

using contest::testing::kEmptyBandLog;
using contest::testing::text_file;

std::string pad(std::string s) {
  s.resize(80, ' ');
  return s;
}

const std::string kBandPrompt = "Enter a band (4 chrs max) or -1 to end:   ";
const std::string kKindPrompt = " enter 1 for Prefix, 0 for Suffix:";
const std::string kValuePrompt = " Enter the value:";
const std::string kHeadingPrompt =
    " Enter collumn heading on log for above exchange (max 4 chars):";
const std::string kAux1Prompt = " Enter heading for aux collumn 1 (max 7 chars):";
const std::string kAux2Prompt = " Enter heading for aux collumn 2 (max 7 chars):";

// Rows 1 to 8 as the banner leaves them.
const std::map<int, std::string> kBanner = {
    {2, std::string(19, ' ') + " WELCOME TO QUORVEL's LOG AND DUPE PROGRAM"},
    {4, std::string(9, ' ') + "Version 6.0   Contest logger and dupe checker, free software"},
    {5, std::string(19, ' ') + "under the MIT licence"},
    {7, std::string(9, ' ') + " Contest Initialization Program"},
};

// Types each answer and Enter.
void type_answers(console::testing::TestConsole& t, const std::vector<std::string>& answers) {
  for (const std::string& a : answers) t.keys.type(a + "\r");
}

const std::regex kStopRow("STOP at address [0-9A-F]{4}:[0-9A-F]{4} *");

class SetupRun : public ::testing::Test {
 protected:
  // Each answer is typed and ended with Enter.
  void answer(const std::vector<std::string>& answers) { type_answers(tc, answers); }
  // The answers of the first six questions of the usual test contest.
  void settings(const std::string& kind = "1", const std::string& code = "5") {
    answer({"TEST CONTEST", kind, code, "SECT", "NAME", "QTH"});
  }
  int run() { return setup::run_setup(tc.console); }
  // Runs until the scripted keys run out at a prompt.
  void run_to_prompt() { EXPECT_THROW(run(), KeysExhausted); }

  std::string row(int r) const { return tc.console.screen.row_text(r); }

  // Compares the whole screen: rows in `rows` as given (padded to 80),
  // every other row blank.
  void expect_screen(const std::map<int, std::string>& rows) const {
    for (int r = 1; r <= 25; ++r) {
      auto it = rows.find(r);
      EXPECT_EQ(row(r), pad(it == rows.end() ? "" : it->second)) << "row " << r;
    }
  }
  void expect_cursor(int r, int c) const {
    EXPECT_EQ(tc.console.screen.cursor_row(), r);
    EXPECT_EQ(tc.console.screen.cursor_col(), c);
  }

  // The files of the contest: the band lock files that setup takes beside
  // the band log files hold nothing and are left out.
  std::set<std::string> files() const { return contest_files_in(tc.dir); }

  contest::Settings read_back() {
    console::Files files(tc.posix);
    return contest::read_whole(files);
  }

  console::testing::TestConsole tc;
};

std::map<int, std::string> with_banner(std::map<int, std::string> rows) {
  rows.insert(kBanner.begin(), kBanner.end());
  return rows;
}

TEST_F(SetupRun, ThreeBandsWritesTheExampleFileAndEmptyBandLogs) {
  settings();
  answer({"20", "15", "10", "-1"});
  EXPECT_EQ(run(), 0);

  EXPECT_EQ(tc.dir.read("HAMDES.DAT"),
            text_file({"TEST CONTEST", " 1 ", " 5 ", "SECT", "NAME", "QTH", "20", "15", "10"}));
  for (const char* name : {"HM20.DAT", "HM15.DAT", "HM10.DAT"})
    EXPECT_EQ(tc.dir.read(name), kEmptyBandLog) << name;
  EXPECT_EQ(files(), (std::set<std::string>{"HAMDES.DAT", "HM20.DAT", "HM15.DAT", "HM10.DAT"}));

  // The summary on the row below the last prompt, the count in columns 6-8
  // and " bands." from column 15; then an empty row, the stop notice and
  // another empty row.
  EXPECT_TRUE(std::regex_match(row(17), kStopRow)) << row(17);
  auto rows = with_banner({
      {9, " Now enter all Bands to be worked:"},
      {10, kBandPrompt + "20"},
      {11, kBandPrompt + "15"},
      {12, kBandPrompt + "10"},
      {13, kBandPrompt + "-1"},
      {14, "created: TEST CONTEST"},
      {15, " and  3        bands."},
      {17, row(17)},
  });
  expect_screen(rows);
  EXPECT_EQ(row(15).substr(14, 7), " bands.");
}

// Each question screen as the program waits for its answer.
TEST_F(SetupRun, QuestionScreens) {
  struct Case {
    const char* name;
    std::vector<std::string> answers;
    std::map<int, std::string> rows;
    int cursor_row, cursor_col;
  };
  const std::vector<Case> cases = {
      {"description", {}, {{9, "Please type a one line description of the contest:"}}, 10, 1},
      {"dupe sheet kind",
       {"TEST CONTEST"},
       {{9, " Please indicate Prefix dupe sheets (worldwide contests) or"},
        {10, " Suffix dupe sheets (North America contests)."},
        {11, kKindPrompt}},
       11,
       35},
      {"exchange code",
       {"TEST CONTEST", "1"},
       {{9, " This program will handle the following contest exchanges:"},
        {10, "   Sections-              NNJ, WNY      (code=1)"},
        {11, "   Grid Squares -         FN20, FM31    (code=2)"},
        {12, "   World Zones -          Z10, Z23      (code=4)"},
        {13, "   Field Day Exchange -   2A, 3B        (code=8)"},
        {14, "   Serial Numbers -       S23, S1234    (code=16)"},
        {15, "   WPX Prefixes -         WB2, KA3      (code=32)"},
        {17, " Enter the number for the exchange you want. You can log"},
        {18, " multiple exchanges by entering the sum of the numbers"},
        {19, " (exception - if you select WPX prefix, you can't select"},
        {20, " others). EX: Sections=1, Zones=4, Sections and Zones=5"},
        {22, kValuePrompt}},
       22,
       18},
      {"exchange heading", {"TEST CONTEST", "1", "5"}, {{9, kHeadingPrompt}}, 9, 64},
      {"aux heading 2",
       {"TEST CONTEST", "1", "5", "SECT", "NAME"},
       {{9, kHeadingPrompt + "SECT"}, {10, kAux1Prompt + "NAME"}, {11, kAux2Prompt}},
       11,
       48},
      {"first band",
       {"TEST CONTEST", "1", "5", "SECT", "NAME", "QTH"},
       {{9, " Now enter all Bands to be worked:"}, {10, kBandPrompt}},
       10,
       43},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console::testing::TestConsole fresh;
    type_answers(fresh, c.answers);
    EXPECT_THROW(setup::run_setup(fresh.console), KeysExhausted);
    auto rows = with_banner(c.rows);
    for (int r = 1; r <= 25; ++r) {
      auto it = rows.find(r);
      EXPECT_EQ(fresh.console.screen.row_text(r), pad(it == rows.end() ? "" : it->second))
          << "row " << r;
    }
    EXPECT_EQ(fresh.console.screen.cursor_row(), c.cursor_row);
    EXPECT_EQ(fresh.console.screen.cursor_col(), c.cursor_col);
  }
}

// Clearing the dialogue area blanks 75 columns only: what a long description
// left in columns 76-80 stays there.
TEST_F(SetupRun, DialogueAreaClearingLeavesColumns76To80) {
  answer({std::string(75, 'A') + "VWXYZ"});
  run_to_prompt();
  EXPECT_EQ(row(10), pad(" Suffix dupe sheets (North America contests).").substr(0, 75) + "VWXYZ");
  EXPECT_EQ(row(11), pad(kKindPrompt));
}

TEST_F(SetupRun, NoBand) {
  answer({" Field Day, 1985 ", "0", "8", "", "NAME", "QTH", "-1"});
  EXPECT_EQ(run(), 0);
  // The description exactly as typed; the empty heading as an empty line.
  EXPECT_EQ(tc.dir.read("HAMDES.DAT"),
            text_file({" Field Day, 1985 ", " 0 ", " 8 ", "", "NAME", "QTH"}));
  EXPECT_EQ(files(), std::set<std::string>{"HAMDES.DAT"});
  EXPECT_EQ(row(10), pad(kBandPrompt + "-1"));
  EXPECT_EQ(row(11), pad("created:  Field Day, 1985 "));
  EXPECT_EQ(row(12), pad(" and  0        bands."));
  EXPECT_EQ(row(13), pad(""));
  EXPECT_TRUE(std::regex_match(row(14), kStopRow)) << row(14);
  EXPECT_EQ(row(15), pad(""));
}

std::vector<std::string> numbered_bands(int n) {
  std::vector<std::string> bands;
  for (int i = 1; i <= n; ++i) bands.push_back(std::to_string(i));
  return bands;
}

TEST_F(SetupRun, TwentyBandsEndWithoutMinusOne) {
  settings();
  answer(numbered_bands(20));
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(tc.keys.empty());

  std::vector<std::string> lines = {"TEST CONTEST", " 1 ", " 5 ", "SECT", "NAME", "QTH"};
  for (const std::string& b : numbered_bands(20)) {
    lines.push_back(b);
    EXPECT_EQ(tc.dir.read("HM" + b + ".DAT"), kEmptyBandLog) << b;
  }
  EXPECT_EQ(tc.dir.read("HAMDES.DAT"), text_file(lines));
  EXPECT_EQ(files().size(), 21u);

  // Prompts from the fifteenth on stood on row 24 and scrolled the screen:
  // eleven scrolls in all leave prompt k on row k - 2.
  std::map<int, std::string> rows;
  for (int k = 3; k <= 20; ++k) rows[k - 2] = kBandPrompt + std::to_string(k);
  rows[19] = "created: TEST CONTEST";
  rows[20] = " and  20       bands.";
  EXPECT_TRUE(std::regex_match(row(22), kStopRow)) << row(22);
  rows[22] = row(22);
  expect_screen(rows);
}

TEST_F(SetupRun, FifteenthBandPromptStandsOnRow24) {
  settings();
  answer(numbered_bands(14));
  run_to_prompt();
  EXPECT_EQ(row(23), pad(kBandPrompt + "14"));
  EXPECT_EQ(row(24), pad(kBandPrompt));
  EXPECT_EQ(row(2), pad(kBanner.at(2)));
  expect_cursor(24, 43);

  console::testing::TestConsole next;
  type_answers(next, {"TEST CONTEST", "1", "5", "SECT", "NAME", "QTH"});
  type_answers(next, numbered_bands(15));
  EXPECT_THROW(setup::run_setup(next.console), KeysExhausted);
  EXPECT_EQ(next.console.screen.row_text(23), pad(kBandPrompt + "15"));
  EXPECT_EQ(next.console.screen.row_text(24), pad(kBandPrompt));
  EXPECT_EQ(next.console.screen.row_text(1), pad(kBanner.at(2)));
  EXPECT_EQ(next.console.screen.row_text(25), pad(""));
}

// An existing band log keeps its old entries behind the new end-of-log
// marker; only the 55 bytes of record 1 change.
TEST_F(SetupRun, ExistingBandLogFileKeepsAllButRecordOne) {
  std::string old(256, '\0');
  for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>('A' + i % 26);
  tc.dir.write("HM20.DAT", old);
  tc.dir.write("HAMDES.DAT", std::string(384, 'x'));  // replaced whole
  settings();
  answer({"20", "-1"});
  EXPECT_EQ(run(), 0);

  std::string expected = old;
  expected.replace(0, 55, contest::testing::kSetupMarkerRecord);
  EXPECT_EQ(tc.dir.read("HM20.DAT"), expected);
  EXPECT_EQ(tc.dir.read("HAMDES.DAT"),
            text_file({"TEST CONTEST", " 1 ", " 5 ", "SECT", "NAME", "QTH", "20"}));
}

TEST_F(SetupRun, SameBandTwice) {
  settings();
  answer({"20", "20", "-1"});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(tc.dir.read("HAMDES.DAT"),
            text_file({"TEST CONTEST", " 1 ", " 5 ", "SECT", "NAME", "QTH", "20", "20"}));
  EXPECT_EQ(tc.dir.read("HM20.DAT"), kEmptyBandLog);
  EXPECT_EQ(files(), (std::set<std::string>{"HAMDES.DAT", "HM20.DAT"}));
  EXPECT_EQ(row(14), pad(" and  2        bands."));
}

TEST_F(SetupRun, EmptyBandCreatesHmDat) {
  settings();
  answer({"", "-1"});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(tc.dir.read("HAMDES.DAT"),
            text_file({"TEST CONTEST", " 1 ", " 5 ", "SECT", "NAME", "QTH", ""}));
  EXPECT_EQ(tc.dir.read("HM.DAT"), kEmptyBandLog);
  EXPECT_EQ(row(13), pad(" and  1        bands."));
}

// A comma outside quotes is refused; inside quotes it is written as is and
// later read back as two values, shifting the items after it.
TEST_F(SetupRun, QuotedHeadingWithComma) {
  answer({"TEST CONTEST", "1", "5", "3,5", "\"3,5\"", "NAME", "QTH", "20", "-1"});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(tc.dir.read("HAMDES.DAT"),
            text_file({"TEST CONTEST", " 1 ", " 5 ", "3,5", "NAME", "QTH", "20"}));
  EXPECT_EQ(read_back().exchange_heading, "3");
  EXPECT_EQ(read_back().aux_heading1, "5");
  EXPECT_EQ(read_back().aux_heading2, "NAME");
  EXPECT_EQ(read_back().bands, (std::vector<std::string>{"QTH", "20"}));

  console::testing::TestConsole screen;
  screen.keys.type("TEST CONTEST\r1\r5\r3,5\r\"3,5\"\r");
  EXPECT_THROW(setup::run_setup(screen.console), KeysExhausted);
  EXPECT_EQ(screen.console.screen.row_text(9), pad(kHeadingPrompt + "3,5"));
  EXPECT_EQ(screen.console.screen.row_text(10), pad("?Redo from start"));
  EXPECT_EQ(screen.console.screen.row_text(11), pad(kHeadingPrompt + "\"3,5\""));
  EXPECT_EQ(screen.console.screen.row_text(12), pad(kAux1Prompt));
}

TEST_F(SetupRun, WrongNumberAnswerBringsRedoFromStart) {
  answer({"TEST CONTEST", "12A"});
  run_to_prompt();
  EXPECT_EQ(row(11), pad(kKindPrompt + "12A"));
  EXPECT_EQ(row(12), pad("?Redo from start"));
  EXPECT_EQ(row(13), pad(kKindPrompt));
  expect_cursor(13, 35);

  // Only the answer taken reaches the file.
  console::testing::TestConsole t;
  t.keys.type("TEST CONTEST\r12A\r1,2\r1\r");
  t.keys.press(Key::of(Key::Code::kBreak));
  EXPECT_EQ(setup::run_setup(t.console), 1);
  EXPECT_EQ(t.dir.read("HAMDES.DAT"), text_file({"TEST CONTEST", " 1 "}));
}

// The numbers are written in their written number form whatever was typed;
// the logger reads the exchange code rounded.
TEST_F(SetupRun, NumbersAsWritten) {
  struct Case {
    std::string kind, code;
    std::string line2, line3;
    float read_kind;
    int16_t read_code;
  };
  const std::vector<Case> cases = {
      {"2.5", "5", " 2.5 ", " 5 ", 2.5f, 5},
      {"-1", "2.5", "-1 ", " 2.5 ", -1.0f, 3},
      {"0", "32", " 0 ", " 32 ", 0.0f, 32},
      {"1 0", "", " 10 ", " 0 ", 10.0f, 0},
      {"-0", "&H10", " 0 ", " 16 ", 0.0f, 16},
      {".5", "1E3", " .5 ", " 1000 ", 0.5f, 1000},
      {"12345678", "+3", " 1.234568E+07 ", " 3 ", 12345680.0f, 3},
      {"0.1", "&O17", " .1 ", " 15 ", 0.1f, 15},
      {"1.5E-08", "1D2", " 1.5E-08 ", " 100 ", 1.5e-8f, 100},
      {"99999999", "  7  ", " 1E+08 ", " 7 ", 1e8f, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + c.kind + ", code " + c.code);
    console::testing::TestConsole t;
    type_answers(t, {"TEST CONTEST", c.kind, c.code, "SECT", "NAME", "QTH", "-1"});
    EXPECT_EQ(setup::run_setup(t.console), 0);
    EXPECT_EQ(t.dir.read("HAMDES.DAT"),
              text_file({"TEST CONTEST", c.line2, c.line3, "SECT", "NAME", "QTH"}));
    console::Files files(t.posix);
    contest::Settings s = contest::read_whole(files);
    EXPECT_EQ(s.dupe_sheet_kind, c.read_kind);
    EXPECT_EQ(s.exchange_code, c.read_code);
  }
}

// Text answers are written as the value input gives them: blanks at either
// end dropped unless quoted, the quotes themselves never written. A -1 ends
// the band list however it was typed; -10 is a band.
TEST_F(SetupRun, TextAnswersAsWritten) {
  answer({"TEST CONTEST", "1", "5", "  SECT  ", "\" NA ME \"", "\"QTH", "-10", "\"A\"X", "\"B\"  ",
          " -1 "});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(tc.dir.read("HAMDES.DAT"),
            text_file({"TEST CONTEST", " 1 ", " 5 ", "SECT", " NA ME ", "QTH", "-10", "B"}));
  EXPECT_EQ(row(11), pad(kBandPrompt + "\"A\"X"));
  EXPECT_EQ(row(12), pad("?Redo from start"));
  EXPECT_EQ(row(13), pad(kBandPrompt + "\"B\"  "));
  EXPECT_EQ(files(), (std::set<std::string>{"HAMDES.DAT", "HM-10.DAT", "HMB.DAT"}));

  console::testing::TestConsole quoted;
  type_answers(quoted, {"TEST CONTEST", "1", "5", "SECT", "NAME", "QTH", "\"-1\"", "20"});
  EXPECT_EQ(setup::run_setup(quoted.console), 0);
  EXPECT_EQ(quoted.dir.read("HAMDES.DAT"),
            text_file({"TEST CONTEST", " 1 ", " 5 ", "SECT", "NAME", "QTH"}));
}

// Ctrl-Break or Ctrl-C at a prompt: "*Break*" below the prompt, HAMDES.DAT
// keeps the answered lines and its end-of-file byte, no band log file.
TEST_F(SetupRun, BreakAtAPrompt) {
  struct Case {
    const char* name;
    std::vector<std::string> answers;
    Key key;
    std::vector<std::string> lines;
    int prompt_row;
  };
  const Key kBreak = Key::of(Key::Code::kBreak);
  const Key kCtrlC = Key::character(3);
  const std::vector<Case> cases = {
      {"description", {}, kBreak, {}, 10},
      {"exchange code", {"TEST CONTEST", "1"}, kBreak, {"TEST CONTEST", " 1 "}, 22},
      {"aux heading 2 (Ctrl-C)",
       {"TEST CONTEST", "1", "5", "SECT", "NAME"},
       kCtrlC,
       {"TEST CONTEST", " 1 ", " 5 ", "SECT"},
       11},
      {"third band",
       {"TEST CONTEST", "1", "5", "SECT", "NAME", "QTH", "20", "15"},
       kBreak,
       {"TEST CONTEST", " 1 ", " 5 ", "SECT", "NAME", "QTH", "20", "15"},
       12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console::testing::TestConsole t;
    type_answers(t, c.answers);
    t.keys.press(c.key);
    EXPECT_EQ(setup::run_setup(t.console), 1);
    EXPECT_EQ(t.dir.read("HAMDES.DAT"), text_file(c.lines));
    EXPECT_EQ(t.console.screen.row_text(c.prompt_row + 1), pad("*Break*"));
    EXPECT_FALSE(t.dir.exists("HM20.DAT"));
  }
}

// The logger then stops at start-up, the file ending before its settings.
TEST_F(SetupRun, BreakAtExchangeCodeLeavesAFileThatEndsEarly) {
  answer({"TEST CONTEST", "1"});
  tc.keys.press(Key::of(Key::Code::kBreak));
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(console::testing::error_of([&] { read_back(); }), console::Error::kInputPastEnd);
}

// A band that cannot name a band log file ends the program when its file is
// opened: HAMDES.DAT is complete and lists it, the files of the bands before
// it exist and those after it do not.
TEST_F(SetupRun, UnusableBandEndsWithBadFileNumber) {
  for (const char* bad : {"1234567", "../20", "A/B", "A\\B"}) {
    SCOPED_TRACE(bad);
    console::testing::TestConsole t;
    type_answers(t, {"TEST CONTEST", "1", "5", "SECT", "NAME", "QTH", "20", bad, "10", "-1"});
    EXPECT_EQ(setup::run_setup(t.console), 1);
    EXPECT_EQ(t.dir.read("HAMDES.DAT"),
              text_file({"TEST CONTEST", " 1 ", " 5 ", "SECT", "NAME", "QTH", "20", bad, "10"}));
    EXPECT_EQ(t.dir.read("HM20.DAT"), kEmptyBandLog);
    EXPECT_FALSE(t.dir.exists("HM10.DAT"));
    EXPECT_EQ(contest_files_in(t.dir), (std::set<std::string>{"HAMDES.DAT", "HM20.DAT"}));
    // The report on the row below the cursor, which stood below the -1 prompt.
    EXPECT_TRUE(
        std::regex_match(t.console.screen.row_text(15),
                         std::regex("Bad file number at address [0-9A-F]{4}:[0-9A-F]{4} *")))
        << t.console.screen.row_text(15);
  }
}

// The fault this guards: bands typed as 1.8, 3.5 or 40 M ended the setup
// with "Bad file number" after HAMDES.DAT was written, and every later band
// had no file. A point, a blank or a comma is a name like any other; the
// name takes the first three characters after the point as its extension.
TEST_F(SetupRun, BandsWithAPointOrABlankGetTheirBandLogFiles) {
  settings();
  answer({"1.8", "3.5", "40 M", "\"2,4\"", "-1"});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(tc.dir.read("HAMDES.DAT"), text_file({"TEST CONTEST", " 1 ", " 5 ", "SECT", "NAME",
                                                  "QTH", "1.8", "3.5", "40 M", "2,4"}));
  for (const char* name : {"HM1.8.D", "HM3.5.D", "HM40 M.DAT", "HM2,4.DAT"})
    EXPECT_EQ(tc.dir.read(name), kEmptyBandLog) << name;
  EXPECT_EQ(files(),
            (std::set<std::string>{"HAMDES.DAT", "HM1.8.D", "HM3.5.D", "HM40 M.DAT", "HM2,4.DAT"}));
  EXPECT_EQ(row(16), pad(" and  4        bands."));
}

// A description of 255 characters makes a file of three blocks: the last
// block's filler after the end-of-file byte repeats the block before it.
TEST_F(SetupRun, LongFileTakesWholeBlocks) {
  const std::string description(254, 'D');
  answer({description + "E", "1", "5", "SECT", "NAME", "QTH", "-1"});
  EXPECT_EQ(run(), 0);
  std::string expected =
      contest::testing::text_content({description + "E", " 1 ", " 5 ", "SECT", "NAME", "QTH"});
  ASSERT_EQ(expected.size(), 285u);
  for (std::size_t k = expected.size(); k < 384; ++k) expected += expected[k - 128];
  EXPECT_EQ(tc.dir.read("HAMDES.DAT"), expected);
  EXPECT_EQ(read_back().description, description + "E");
}

// "created: " and a description longer than 71 characters do not fit one
// row: the description starts on the row below.
TEST_F(SetupRun, LongDescriptionInTheSummary) {
  struct Case {
    int length;
    std::map<int, std::string> rows;  // from row 11 on
  };
  const std::vector<Case> cases = {
      // 80 characters in all: the wrap leaves an empty row before the count.
      {71, {{11, "created: " + std::string(71, 'D')}, {12, ""}, {13, " and  0        bands."}}},
      {72, {{11, "created: "}, {12, std::string(72, 'D')}, {13, " and  0        bands."}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    console::testing::TestConsole t;
    type_answers(t, {std::string(c.length, 'D'), "1", "5", "SECT", "NAME", "QTH", "-1"});
    EXPECT_EQ(setup::run_setup(t.console), 0);
    for (const auto& [r, text] : c.rows)
      EXPECT_EQ(t.console.screen.row_text(r), pad(text)) << "row " << r;
  }
}

}  // namespace
