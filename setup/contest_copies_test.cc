// contest_setup run again in the directory of a contest: the contest it
// writes over is kept in .BAK copies, and the dialogue and the new files
// stay byte for byte those of a setup in an empty directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "contest/contest_file.h"
#include "contest/testing/file_bytes.h"
#include "setup/setup_dialogue.h"

namespace {

using console::Key;
using console::testing::TestConsole;
using contest::testing::ContestFile;
using contest::testing::kEmptyBandLog;
using contest::testing::kSetupMarkerRecord;
using contest::testing::Record;
using contest::testing::text_file;

// The contest already in the directory: its description file, a band log
// of three entries as the logger's commit leaves it (55-byte records, the
// marker a copy of entry 3 with status 25, the zero rest of the block) and
// an empty band log.
const std::string kOldContest = ContestFile{
    .description = "FIELD DAY 1985",
    .dupe_sheet_kind = 0,
    .exchange_code = 8,
    .exchange_heading = "CLAS",
    .aux_heading1 = "SECT",
    .aux_heading2 = "",
    .bands = {"20", "15"}}.bytes();
const Record kEntry1Fields{
    .prefix = "K2", .suffix = "AB", .exchange = "2A", .rst = "59", .op = "N2OPR"};
const Record kEntry2Fields{
    .prefix = "W1", .suffix = "AW", .exchange = "3B", .mode = "CW", .time = "14:05", .op = "N2OPR"};
const Record kEntry3Fields{.prefix = "VE3",
                           .suffix = "XYZ",
                           .exchange = "1D",
                           .rst = "579",
                           .mode = "CW",
                           .time = "14:07",
                           .op = "N2OPR"};
const std::string kEntry1 = kEntry1Fields.bytes();
const std::string kOldHm20 =
    contest::testing::band_log_of({kEntry1Fields, kEntry2Fields, kEntry3Fields});

const std::vector<std::string> kNewAnswers = {"NEW CONTEST", "1",  "5",  "SECT", "NAME",
                                              "QTH",         "20", "15", "40",   "-1"};
const std::string kNewContest = ContestFile{
    .description = "NEW CONTEST",
    .exchange_code = 5,
    .bands = {"20", "15", "40"}}.bytes();

void type_answers(TestConsole& t, const std::vector<std::string>& answers) {
  for (const std::string& a : answers) t.keys.type(a + "\r");
}

std::set<std::string> names_in(const TestConsole& t) {
  const std::vector<std::string> names = t.dir.names();
  return {names.begin(), names.end()};
}

std::vector<std::string> screen_rows(const TestConsole& t) {
  std::vector<std::string> rows;
  for (int r = 1; r <= 25; ++r) rows.push_back(t.console.screen.row_text(r));
  return rows;
}

// The fault this guards: setup run again in a contest directory destroyed
// that contest without a word. HAMDES.DAT was emptied before the first
// question, and the marker written into record 1 of HM20.DAT hid its three
// contacts and overwrote the first (the logger then showed 0 entries).
TEST(SetupOverAContest, KeepsTheContestItWritesOverInBakCopies) {
  TestConsole t;
  t.dir.write("HAMDES.DAT", kOldContest);
  t.dir.write("HM20.DAT", kOldHm20);
  t.dir.write("HM15.DAT", kEmptyBandLog);
  t.dir.write("HM20.BAK", "AN OLDER COPY\r\n");
  type_answers(t, kNewAnswers);
  EXPECT_EQ(setup::run_setup(t.console), 0);

  // The new contest exactly as a setup in an empty directory writes it.
  EXPECT_EQ(t.dir.read("HAMDES.DAT"), kNewContest);
  EXPECT_EQ(t.dir.read("HM20.DAT"), kSetupMarkerRecord + kOldHm20.substr(55));
  EXPECT_EQ(t.dir.read("HM15.DAT"), kEmptyBandLog);
  EXPECT_EQ(t.dir.read("HM40.DAT"), kEmptyBandLog);
  // The old contest, whole: the description file, and the band log that
  // held entries (the older copy replaced). A band log without entries and
  // a new one need no copy.
  EXPECT_EQ(t.dir.read("HAMDES.BAK"), kOldContest);
  EXPECT_EQ(t.dir.read("HM20.BAK"), kOldHm20);
  EXPECT_EQ(names_in(t), (std::set<std::string>{"HAMDES.DAT", "HAMDES.BAK", "HM20.DAT", "HM20.BAK",
                                                "HM15.DAT", "HM40.DAT"}));
  EXPECT_EQ(t.disk.open_files(), 0);

  // The dialogue is the one of a setup in an empty directory.
  TestConsole empty;
  type_answers(empty, kNewAnswers);
  EXPECT_EQ(setup::run_setup(empty.console), 0);
  EXPECT_EQ(screen_rows(t), screen_rows(empty));
}

// Which existing band log files get a copy: only one whose record 1 holds
// an entry (a status byte that is not the marker).
TEST(SetupOverAContest, CopiesOnlyBandLogsThatHoldEntries) {
  struct Case {
    const char* name;
    std::string bytes;
    bool copied;
  };
  const std::vector<Case> cases = {
      {"three entries", kOldHm20, true},
      {"one entry without its marker", kEntry1, true},
      {"an entry cut short", kEntry1.substr(0, 10), true},
      {"an entry with another status byte", "*" + kEntry1.substr(1), true},
      {"empty band log", kEmptyBandLog, false},
      {"marker record as log_cleanup writes it", contest::testing::kBlankMarkerRecord, false},
      {"empty file", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestConsole t;
    t.dir.write("HM20.DAT", c.bytes);
    type_answers(t, {"C", "1", "1", "A", "B", "C", "20", "-1"});
    EXPECT_EQ(setup::run_setup(t.console), 0);
    EXPECT_EQ(t.dir.exists("HM20.BAK"), c.copied);
    if (c.copied) {
      EXPECT_EQ(t.dir.read("HM20.BAK"), c.bytes);
    }
    EXPECT_FALSE(t.dir.exists("HM20.BAK~"));
  }
}

// The fault this guards: Ctrl-C at the first question left an empty
// HAMDES.DAT and nothing else; the logger then stopped with "Input past
// end" and the contest was gone. Now its copy is there, and a second run
// broken off the same way does not replace that copy with the empty file.
TEST(SetupOverAContest, BreakAtTheFirstQuestionLeavesTheContestInItsCopy) {
  TestConsole first, second;
  first.dir.write("HAMDES.DAT", kOldContest);
  first.dir.write("HM20.DAT", kOldHm20);
  for (TestConsole* t : {&first, &second}) {
    SCOPED_TRACE(t == &first ? "first run" : "second run");
    if (t == &second)
      for (const std::string& name : names_in(first)) second.dir.write(name, first.dir.read(name));
    t->keys.press(Key::character(3));
    EXPECT_EQ(setup::run_setup(t->console), 1);
    // HAMDES.DAT as a setup broken off there leaves it: only its
    // end-of-file byte.
    EXPECT_EQ(t->dir.read("HAMDES.DAT"), text_file({}));
    EXPECT_EQ(t->dir.read("HAMDES.BAK"), kOldContest);
    EXPECT_EQ(t->dir.read("HM20.DAT"), kOldHm20);
    EXPECT_EQ(names_in(*t), (std::set<std::string>{"HAMDES.DAT", "HAMDES.BAK", "HM20.DAT"}));
  }

  // Getting the contest back: HAMDES.BAK copied to HAMDES.DAT reads as the
  // old contest again.
  second.dir.write("HAMDES.DAT", second.dir.read("HAMDES.BAK"));
  console::Files files(second.posix);
  const contest::Settings s = contest::read_whole(files);
  EXPECT_EQ(s.description, "FIELD DAY 1985");
  EXPECT_EQ(s.exchange_code, 8);
  EXPECT_EQ(s.bands, (std::vector<std::string>{"20", "15"}));
}

// A contest file the logger cannot start from (a setup broken off at a
// later question) is not copied either: the older copy stays.
TEST(SetupOverAContest, ContestFileThatEndsEarlyDoesNotReplaceTheCopy) {
  TestConsole t;
  t.dir.write("HAMDES.DAT", text_file({"HALF DONE", " 1 "}));
  t.dir.write("HAMDES.BAK", kOldContest);
  type_answers(t, {"C", "1", "1", "A", "B", "C", "-1"});
  EXPECT_EQ(setup::run_setup(t.console), 0);
  EXPECT_EQ(t.dir.read("HAMDES.BAK"), kOldContest);
  EXPECT_EQ(t.dir.read("HAMDES.DAT"), text_file({"C", " 1 ", " 1 ", "A", "B", "C"}));
}

// Bands whose names hold a point: the copy takes the band log file's name
// rule, and a band whose copy would have the band log file's own name
// (two characters after its point) gets a copy ending in '$'.
TEST(SetupOverAContest, CopiesOfBandsWithAPointInTheirName) {
  TestConsole t;
  t.dir.write("HM1.8.D", kOldHm20);
  t.dir.write("HM3.55.", kOldHm20);
  type_answers(t, {"C", "1", "1", "A", "B", "C", "1.8", "3.55", "-1"});
  EXPECT_EQ(setup::run_setup(t.console), 0);
  EXPECT_EQ(t.dir.read("HM1.8.B"), kOldHm20);
  EXPECT_EQ(t.dir.read("HM3.55$"), kOldHm20);
  for (const char* name : {"HM1.8.D", "HM3.55."})
    EXPECT_EQ(t.dir.read(name), kSetupMarkerRecord + kOldHm20.substr(55)) << name;
}

// The fault this guards: setup must not wait on a HAMDES.DAT that is a
// FIFO (nothing writes into it) to see whether it is a contest to keep: it
// is not one, and it is replaced as before.
TEST(SetupOverAContest, FifoInPlaceOfTheContestFileIsNotCopied) {
  TestConsole t;
  ASSERT_EQ(::mkfifo(t.dir.file("HAMDES.DAT").c_str(), 0644), 0);
  type_answers(t, {"C", "1", "1", "A", "B", "C", "-1"});
  EXPECT_EQ(setup::run_setup(t.console), 0);
  EXPECT_EQ(t.dir.read("HAMDES.DAT"), text_file({"C", " 1 ", " 1 ", "A", "B", "C"}));
  EXPECT_EQ(names_in(t), std::set<std::string>{"HAMDES.DAT"});
}

// The fault this guards: an end signal did not stop setup in its file
// work. One that comes while HAMDES.BAK is being made ends setup with the
// normal end before HAMDES.DAT is touched, and no unfinished copy stays.
TEST(SetupOverAContest, EndSignalWhileTheCopyIsMadeChangesNothing) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    console::testing::EndSignalHandlers handlers;
    TestConsole t;
    t.dir.write("HAMDES.DAT", kOldContest);
    t.dir.write("HM20.DAT", kOldHm20);
    type_answers(t, kNewAnswers);
    t.disk.signal_at_write(1, signal);
    EXPECT_EQ(setup::run_setup(t.console), 0);
    EXPECT_EQ(t.console.screen.cursor_row(), 2);  // the normal end's line end
    EXPECT_EQ(t.dir.read("HAMDES.DAT"), kOldContest);
    EXPECT_EQ(t.dir.read("HM20.DAT"), kOldHm20);
    EXPECT_EQ(names_in(t), (std::set<std::string>{"HAMDES.DAT", "HM20.DAT"}));
    EXPECT_EQ(t.disk.open_files(), 0);
  }
}

// A setup run over a contest whose files have their upper-case names finds
// each of them without listing the directory.
TEST(SetupOverAContest, FindsTheFilesWithoutListingTheDirectory) {
  TestConsole t;
  t.dir.write("HAMDES.DAT", kOldContest);
  t.dir.write("HM20.DAT", kOldHm20);
  t.dir.write("HM15.DAT", kEmptyBandLog);
  t.dir.write("HM40.DAT", kEmptyBandLog);
  type_answers(t, kNewAnswers);
  EXPECT_EQ(setup::run_setup(t.console), 0);
  EXPECT_EQ(t.dir.read("HM20.BAK"), kOldHm20);
  EXPECT_EQ(std::count(t.disk.calls().begin(), t.disk.calls().end(), "list"), 0);
}

}  // namespace
