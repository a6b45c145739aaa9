// contest_setup run again in the directory of a contest: the contest it
// replaces is kept whole as a generation (SETUP.001, SETUP.002, ...), the
// dialogue and the new files stay byte for byte those of a setup in an
// empty directory, and a band a logger works, or a file that cannot be kept
// whole, is refused before anything changes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "contest/band_lock.h"
#include "contest/contest_file.h"
#include "contest/testing/file_bytes.h"
#include "setup/setup_dialogue.h"
#include "setup/testing/contest_dir.h"

namespace {

using console::Key;
using console::testing::TempDir;
using console::testing::TestConsole;
using contest::testing::ContestFile;
using contest::testing::kEmptyBandLog;
using contest::testing::kSetupMarkerRecord;
using contest::testing::Record;
using contest::testing::text_file;
using setup::testing::contest_files_in;

// The contest already in the directory: its description file, a band log
// of three entries as the logger's commit leaves it (55-byte records, the
// marker a copy of entry 3 with status 25, the zero rest of the block), an
// empty band log, a band log of a band the description does not list, and
// the contest's serial numbers.
const std::string kOldContest = ContestFile{
    .description = "FIELD DAY 1985",
    .dupe_sheet_kind = 0,
    .exchange_code = 8,
    .exchange_heading = "CLAS",
    .aux_heading1 = "SECT",
    .aux_heading2 = "",
    .bands = {"20", "15"}}.bytes();
const Record kEntry1{.prefix = "K2", .suffix = "AB", .exchange = "2A", .rst = "59", .op = "N2OPR"};
const Record kEntry2{
    .prefix = "W1", .suffix = "AW", .exchange = "3B", .mode = "CW", .time = "14:05", .op = "N2OPR"};
const Record kEntry3{.prefix = "VE3",
                     .suffix = "XYZ",
                     .exchange = "1D",
                     .rst = "579",
                     .mode = "CW",
                     .time = "14:07",
                     .op = "N2OPR"};
const std::string kOldHm20 = contest::testing::band_log_of({kEntry1, kEntry2, kEntry3});
const std::string kOldHm80 = contest::testing::band_log_of({kEntry2});
const std::string kSerials = "20 3\r\n";

const std::vector<std::string> kNewAnswers = {"NEW CONTEST", "1",  "5",  "SECT", "NAME",
                                              "QTH",         "20", "15", "40",   "-1"};
const std::string kNewContest = ContestFile{
    .description = "NEW CONTEST",
    .exchange_code = 5,
    .bands = {"20", "15", "40"}}.bytes();
const std::vector<std::string> kShortAnswers = {"C", "1", "1", "A", "B", "C", "20", "-1"};

void type_answers(TestConsole& t, const std::vector<std::string>& answers) {
  for (const std::string& a : answers) t.keys.type(a + "\r");
}

void set_up_old_contest(const TempDir& dir) {
  dir.write("HAMDES.DAT", kOldContest);
  dir.write("HM20.DAT", kOldHm20);
  dir.write("HM15.DAT", kEmptyBandLog);
  dir.write("HM80.DAT", kOldHm80);
  dir.write("SERIALS.DAT", kSerials);
}

// Every file of a directory by its path, folders' files included.
std::map<std::string, std::string> all_files(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
    const std::string path = std::filesystem::relative(e.path(), dir.path()).string();
    files[path] = e.is_regular_file() ? dir.read(path) : std::string("<not a regular file>");
  }
  return files;
}

// Files as all_files gives them, the band lock files left out.
std::map<std::string, std::string> without_locks(std::map<std::string, std::string> files) {
  std::erase_if(files, [](const auto& file) {
    return file.first.size() > 4 && file.first.compare(file.first.size() - 4, 4, ".LCK") == 0;
  });
  return files;
}

std::vector<std::string> screen_rows(const TestConsole& t) {
  std::vector<std::string> rows;
  for (int r = 1; r <= 25; ++r) rows.push_back(t.console.screen.row_text(r));
  return rows;
}

// Copies every file of a generation back into the contest directory, as
// the README's `cp SETUP.001/* .` does.
void get_back(const TempDir& dir, const std::string& generation) {
  for (const auto& e : std::filesystem::directory_iterator(dir.file(generation)))
    dir.write(e.path().filename().string(),
              dir.read(generation + "/" + e.path().filename().string()));
}

// The fault this guards: setup run again in a contest directory destroyed
// that contest: HAMDES.DAT was emptied before the first question, and the
// marker written into record 1 of HM20.DAT hid its three contacts. Now the
// whole contest is in SETUP.001 under its own names, and the new contest
// is exactly what a setup in an empty directory writes.
TEST(SetupOverAContest, KeepsTheContestItReplacesInAGenerationFolder) {
  TestConsole t;
  set_up_old_contest(t.dir);
  t.dir.write("HM20.BAK", "A COPY FROM AN EARLIER VERSION\r\n");
  type_answers(t, kNewAnswers);
  EXPECT_EQ(setup::run_setup(t.console), 0);

  EXPECT_EQ(t.dir.read("HAMDES.DAT"), kNewContest);
  EXPECT_EQ(t.dir.read("HM20.DAT"), kSetupMarkerRecord + kOldHm20.substr(55));
  EXPECT_EQ(t.dir.read("HM15.DAT"), kEmptyBandLog);
  EXPECT_EQ(t.dir.read("HM40.DAT"), kEmptyBandLog);
  // A band the new contest does not list keeps its file as it was; the
  // serial numbers go with the old contest.
  EXPECT_EQ(t.dir.read("HM80.DAT"), kOldHm80);
  EXPECT_FALSE(t.dir.exists("SERIALS.DAT"));
  EXPECT_EQ(t.dir.read("HM20.BAK"), "A COPY FROM AN EARLIER VERSION\r\n");
  EXPECT_EQ(contest_files_in(t.dir),
            (std::set<std::string>{"HAMDES.DAT", "HM15.DAT", "HM20.BAK", "HM20.DAT", "HM40.DAT",
                                   "HM80.DAT", "SETUP.001"}));
  // The old contest, every file whole.
  const std::map<std::string, std::string> kept = {{"HAMDES.DAT", kOldContest},
                                                   {"HM20.DAT", kOldHm20},
                                                   {"HM15.DAT", kEmptyBandLog},
                                                   {"HM80.DAT", kOldHm80},
                                                   {"SERIALS.DAT", kSerials}};
  for (const auto& [name, bytes] : kept) EXPECT_EQ(t.dir.read("SETUP.001/" + name), bytes) << name;
  std::vector<std::string> in_folder;
  for (const auto& e : std::filesystem::directory_iterator(t.dir.file("SETUP.001")))
    in_folder.push_back(e.path().filename().string());
  EXPECT_EQ(in_folder.size(), kept.size());
  EXPECT_EQ(t.disk.open_files(), 0);

  // The dialogue is the one of a setup in an empty directory.
  TestConsole empty;
  type_answers(empty, kNewAnswers);
  EXPECT_EQ(setup::run_setup(empty.console), 0);
  EXPECT_EQ(screen_rows(t), screen_rows(empty));
}

// The fault this guards: after two re-runs HAMDES.BAK held the first
// re-run's description and the original was gone; a contact logged in the
// new contest and another run left HM20.BAK with that one entry, and the
// three before it were in no file. Every run keeps its own generation, and
// each comes back by copying its files.
TEST(SetupOverAContest, EveryRunKeepsAGenerationOfItsOwn) {
  TestConsole first;
  set_up_old_contest(first.dir);
  type_answers(first, kShortAnswers);
  ASSERT_EQ(setup::run_setup(first.console), 0);
  const std::string second_contest = first.dir.read("HAMDES.DAT");
  const std::string one_contact = contest::testing::band_log_of({kEntry1});
  first.dir.write("HM20.DAT", one_contact);  // logged in the new contest

  TestConsole second(first.dir);
  type_answers(second, kShortAnswers);
  ASSERT_EQ(setup::run_setup(second.console), 0);
  // A run broken off at its first question keeps one too.
  TestConsole third(first.dir);
  third.keys.press(Key::character(3));
  ASSERT_EQ(setup::run_setup(third.console), 1);

  EXPECT_EQ(first.dir.read("SETUP.001/HAMDES.DAT"), kOldContest);
  EXPECT_EQ(first.dir.read("SETUP.001/HM20.DAT"), kOldHm20);
  EXPECT_EQ(first.dir.read("SETUP.002/HAMDES.DAT"), second_contest);
  EXPECT_EQ(first.dir.read("SETUP.002/HM20.DAT"), one_contact);
  EXPECT_FALSE(first.dir.exists("SETUP.002/SERIALS.DAT"));
  EXPECT_EQ(first.dir.read("SETUP.003/HAMDES.DAT"), second_contest);
  EXPECT_EQ(first.dir.read("HAMDES.DAT"), text_file({}));

  // Any generation comes back whole: the logger reads the old contest.
  get_back(first.dir, "SETUP.001");
  console::Files files(first.posix);
  const contest::Settings s = contest::read_whole(files);
  EXPECT_EQ(s.description, "FIELD DAY 1985");
  EXPECT_EQ(s.bands, (std::vector<std::string>{"20", "15"}));
  EXPECT_EQ(first.dir.read("HM20.DAT"), kOldHm20);
  EXPECT_EQ(first.dir.read("SERIALS.DAT"), kSerials);
}

// The next generation is one after the highest SETUP.nnn there, in any case;
// other names that start so are no generation.
TEST(SetupOverAContest, NextGenerationFollowsTheHighestThere) {
  struct Case {
    std::vector<std::string> folders;
    std::string next;
  };
  const std::vector<Case> cases = {
      {{}, "SETUP.001"},
      {{"SETUP.001", "SETUP.002"}, "SETUP.003"},
      {{"SETUP.004"}, "SETUP.005"},
      {{"setup.009", "SETUP.ABC", "SETUP.1000", "SETUP.01", "SETUP.010~"}, "SETUP.010"},
      {{"SETUP.998"}, "SETUP.999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    TestConsole t;
    for (const std::string& folder : c.folders)
      std::filesystem::create_directory(t.dir.file(folder));
    t.dir.write("HAMDES.DAT", kOldContest);
    type_answers(t, kShortAnswers);
    EXPECT_EQ(setup::run_setup(t.console), 0);
    EXPECT_EQ(t.dir.read(c.next + "/HAMDES.DAT"), kOldContest);
    EXPECT_FALSE(t.dir.exists(c.next + "~"));
  }
}

// A band whose name holds a point has a file that is not named HM*.DAT
// (HM1.8.D, HM3.55.): the description's band list finds it, and its copy
// keeps its name, so bands of one stem never share a copy.
TEST(SetupOverAContest, KeepsBandsWithAPointInTheirName) {
  TestConsole t;
  t.dir.write("HAMDES.DAT", ContestFile{.bands = {"1.8", "3.55", "3.5"}}.bytes());
  t.dir.write("HM1.8.D", kOldHm20);
  t.dir.write("HM3.55.", kOldHm80);
  t.dir.write("HM3.5.D", kEmptyBandLog);
  type_answers(t, {"C", "1", "1", "A", "B", "C", "1.8", "3.55", "-1"});
  EXPECT_EQ(setup::run_setup(t.console), 0);
  EXPECT_EQ(t.dir.read("SETUP.001/HM1.8.D"), kOldHm20);
  EXPECT_EQ(t.dir.read("SETUP.001/HM3.55."), kOldHm80);
  EXPECT_EQ(t.dir.read("SETUP.001/HM3.5.D"), kEmptyBandLog);
  EXPECT_EQ(t.dir.read("HM1.8.D"), kSetupMarkerRecord + kOldHm20.substr(55));
}

// Crash safety: no file of the contest changes before the generation is
// on the disk: each copy synced, then the folder's entries, then its name
// in the contest directory.
TEST(SetupOverAContest, TheOldFilesChangeOnlyOnceTheGenerationIsOnTheDisk) {
  TestConsole t;
  set_up_old_contest(t.dir);
  type_answers(t, kNewAnswers);
  ASSERT_EQ(setup::run_setup(t.console), 0);
  const std::vector<std::string>& calls = t.disk.calls();
  const auto at = [&](const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) - calls.begin();
  };
  const auto folder_synced = at("sync SETUP.001~/");
  const auto renamed = at("rename SETUP.001~ SETUP.001");
  const auto directory_synced = at("sync ./");
  for (const char* name : {"HAMDES.DAT", "HM20.DAT", "HM15.DAT", "HM80.DAT", "SERIALS.DAT"}) {
    SCOPED_TRACE(name);
    EXPECT_LT(at("sync SETUP.001~/" + std::string(name)), folder_synced);
  }
  EXPECT_LT(folder_synced, renamed);
  EXPECT_LT(renamed, directory_synced);
  ASSERT_LT(directory_synced, static_cast<long>(calls.size()));
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const std::string& call = calls[i];
    const bool changes_the_contest =
        call.rfind("remove ", 0) == 0 ||
        (call.rfind("write ", 0) == 0 && call.find("SETUP.") == std::string::npos);
    if (changes_the_contest) {
      EXPECT_GT(static_cast<long>(i), directory_synced) << call;
    }
  }
}

// The fault this guards: setup must not wait on a HAMDES.DAT that is a
// FIFO (nothing writes into it) to see whether it is a contest to keep: it
// is not one, and it is replaced as before.
TEST(SetupOverAContest, FifoInPlaceOfTheContestFileIsNotKept) {
  TestConsole t;
  ASSERT_EQ(::mkfifo(t.dir.file("HAMDES.DAT").c_str(), 0644), 0);
  type_answers(t, {"C", "1", "1", "A", "B", "C", "-1"});
  EXPECT_EQ(setup::run_setup(t.console), 0);
  EXPECT_EQ(t.dir.read("HAMDES.DAT"), text_file({"C", " 1 ", " 1 ", "A", "B", "C"}));
  EXPECT_EQ(t.dir.names(), std::vector<std::string>{"HAMDES.DAT"});
}

// A file that cannot be kept whole is refused before anything changes, with
// a run-time error report that names it: one that is not a regular file (a
// FIFO would hold setup up until signalled, then end in a disk error) or
// one larger than 16 MiB (setup copied a sparse 4 GB HM20.DAT for 19 s).
TEST(SetupOverAContest, RefusesAFileItCannotKeepWhole) {
  constexpr off_t kMiB = 1024 * 1024;
  struct Case {
    const char* what;
    std::string name;
    enum { kFifo, kFolder, kSparse } kind;
    off_t size;
    std::string report;
  };
  const std::vector<Case> cases = {
      {"a FIFO for a listed band", "HM20.DAT", Case::kFifo, 0, "HM20.DAT IS NOT A REGULAR FILE"},
      {"a FIFO found by its name", "HM40.DAT", Case::kFifo, 0, "HM40.DAT IS NOT A REGULAR FILE"},
      {"a folder", "HM20.DAT", Case::kFolder, 0, "HM20.DAT IS NOT A REGULAR FILE"},
      {"a FIFO of serial numbers", "SERIALS.DAT", Case::kFifo, 0,
       "SERIALS.DAT IS NOT A REGULAR FILE"},
      {"a sparse band log", "HM20.DAT", Case::kSparse, 4096 * kMiB,
       "HM20.DAT IS LARGER THAN 16 MIB"},
      {"one byte too many", "HM15.DAT", Case::kSparse, 16 * kMiB + 1,
       "HM15.DAT IS LARGER THAN 16 MIB"},
      {"a sparse contest file", "HAMDES.DAT", Case::kSparse, 32 * kMiB,
       "HAMDES.DAT IS LARGER THAN 16 MIB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestConsole t;
    set_up_old_contest(t.dir);
    std::filesystem::remove(t.dir.file(c.name));
    if (c.kind == Case::kFifo) {
      ASSERT_EQ(::mkfifo(t.dir.file(c.name).c_str(), 0644), 0);
    }
    if (c.kind == Case::kFolder) std::filesystem::create_directory(t.dir.file(c.name));
    if (c.kind == Case::kSparse) {
      t.dir.write(c.name, c.name == "HAMDES.DAT" ? kOldContest : kOldHm20);
      ASSERT_EQ(::truncate(t.dir.file(c.name).c_str(), c.size), 0);
    }
    // A sparse file is not read back: nothing wrote, which is checked.
    std::map<std::string, std::string> before;
    if (c.kind != Case::kSparse) before = all_files(t.dir);
    type_answers(t, kNewAnswers);
    EXPECT_EQ(setup::run_setup(t.console), 1);
    EXPECT_TRUE(std::regex_match(t.console.screen.row_text(2),
                                 std::regex(c.report + " at address [0-9A-F]{4}:[0-9A-F]{4} *")))
        << t.console.screen.row_text(2);
    EXPECT_EQ(t.console.screen.cursor_row(), 4);
    EXPECT_FALSE(t.disk.changed_files());
    if (c.kind != Case::kSparse) {
      EXPECT_EQ(without_locks(all_files(t.dir)), before);
    }
    EXPECT_FALSE(t.dir.exists("SETUP.001~"));
    EXPECT_EQ(t.disk.open_files(), 0);
  }
}

// A band log file of exactly 16 MiB is still kept, whole.
TEST(SetupOverAContest, KeepsAFileOfSixteenMiB) {
  TestConsole t;
  std::string big = kOldHm20;
  big.resize(16 * 1024 * 1024, 'x');
  t.dir.write("HM20.DAT", big);
  type_answers(t, kShortAnswers);
  EXPECT_EQ(setup::run_setup(t.console), 0);
  EXPECT_EQ(t.dir.read("SETUP.001/HM20.DAT"), big);
}

// SERIALS.DAT is kept and removed under its lock, which a position holds
// only while it appends a line: setup waits for a holder that lets go, and
// goes on without a lock where none can be had.
TEST(SetupOverAContest, SerialNumbersMoveUnderTheirLock) {
  for (const int error : {EWOULDBLOCK, ENOLCK}) {
    SCOPED_TRACE(error);
    TestConsole t;
    t.dir.write("HAMDES.DAT", ContestFile{.bands = {}}.bytes());
    t.dir.write("SERIALS.DAT", kSerials);
    t.disk.fail_lock(error);  // the first lock setup asks for: SERIALS.LCK
    type_answers(t, kShortAnswers);
    EXPECT_EQ(setup::run_setup(t.console), 0);
    EXPECT_EQ(t.dir.read("SETUP.001/SERIALS.DAT"), kSerials);
    EXPECT_FALSE(t.dir.exists("SERIALS.DAT"));
    const std::vector<std::string>& calls = t.disk.calls();
    const auto at = [&](const std::string& call) {
      return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    EXPECT_LT(at("lock SERIALS.LCK"), at("open SETUP.001~/SERIALS.DAT"));
    if (error == EWOULDBLOCK) {
      EXPECT_LT(at("remove SERIALS.DAT"), at("close SERIALS.LCK"));
    }
  }
}

// Every generation number taken: refused, nothing changed.
TEST(SetupOverAContest, RefusesWhenNoGenerationNumberIsLeft) {
  TestConsole t;
  t.dir.write("HAMDES.DAT", kOldContest);
  std::filesystem::create_directory(t.dir.file("SETUP.999"));
  type_answers(t, kShortAnswers);
  EXPECT_EQ(setup::run_setup(t.console), 1);
  EXPECT_TRUE(std::regex_match(
      t.console.screen.row_text(2),
      std::regex("NO GENERATION FOLDER IS LEFT AFTER SETUP.999 at address [0-9A-F:]{9} *")))
      << t.console.screen.row_text(2);
  EXPECT_FALSE(t.disk.changed_files());
  EXPECT_EQ(t.dir.read("HAMDES.DAT"), kOldContest);
}

// The fault this guards: an end signal did not stop setup in its file
// work. One that comes while the generation is being made ends setup with
// the normal end before anything of the contest changes, and the
// unfinished folder goes.
TEST(SetupOverAContest, EndSignalWhileTheGenerationIsMadeChangesNothing) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    console::testing::EndSignalHandlers handlers;
    TestConsole t;
    set_up_old_contest(t.dir);
    type_answers(t, kNewAnswers);
    t.disk.signal_at_write(2, signal);
    EXPECT_EQ(setup::run_setup(t.console), 0);
    EXPECT_EQ(t.console.screen.cursor_row(), 2);  // the normal end's line end
    EXPECT_EQ(t.dir.read("HAMDES.DAT"), kOldContest);
    EXPECT_EQ(t.dir.read("HM20.DAT"), kOldHm20);
    EXPECT_EQ(t.dir.read("SERIALS.DAT"), kSerials);
    EXPECT_EQ(contest_files_in(t.dir), (std::set<std::string>{"HAMDES.DAT", "HM15.DAT", "HM20.DAT",
                                                              "HM80.DAT", "SERIALS.DAT"}));
    EXPECT_EQ(t.disk.open_files(), 0);
  }
}

// A folder left by a run that was cut off (SETUP.001~, holding copies) is
// used again and becomes the generation.
TEST(SetupOverAContest, UnfinishedFolderOfACutOffRunIsUsedAgain) {
  TestConsole t;
  set_up_old_contest(t.dir);
  std::filesystem::create_directory(t.dir.file("SETUP.001~"));
  t.dir.write("SETUP.001~/HM20.DAT", kOldHm20.substr(0, 100));
  type_answers(t, kShortAnswers);
  EXPECT_EQ(setup::run_setup(t.console), 0);
  EXPECT_EQ(t.dir.read("SETUP.001/HM20.DAT"), kOldHm20);
  EXPECT_FALSE(t.dir.exists("SETUP.001~"));
}

// The fault this guards: setup run again while a logger worked band 20 put
// the marker into HM20.DAT under it, and the logger's next contacts were
// written behind the marker and lost. Setup takes the lock of every band
// log file of the contest first and refuses a band a logger holds, before
// anything changes: the band the description lists, a band log file found
// by its name, a band with a point in its name.
TEST(SetupBandLock, RefusesABandThatALoggerWorks) {
  for (const std::string held : {"HM20.DAT", "HM80.DAT", "HM3.55.DAT"}) {
    SCOPED_TRACE(held);
    TestConsole t;
    set_up_old_contest(t.dir);
    t.dir.write("HAMDES.DAT", ContestFile{.bands = {"20", "15", "3.55"}}.bytes());
    const std::map<std::string, std::string> before = all_files(t.dir);
    console::PosixDisk other_position(t.dir.path());
    contest::BandLock logger(other_position);
    ASSERT_EQ(logger.take(held), contest::BandLock::Result::kTaken);

    type_answers(t, kNewAnswers);
    EXPECT_EQ(setup::run_setup(t.console), 1);
    EXPECT_EQ(t.console.screen.row_text(1),
              contest::testing::pad(held + " IS IN USE AT ANOTHER POSITION", 80));
    EXPECT_EQ(t.console.screen.cursor_row(), 2);
    EXPECT_FALSE(t.disk.changed_files());
    EXPECT_EQ(without_locks(all_files(t.dir)), before);
    EXPECT_EQ(t.disk.open_files(), 0);
    // The locks setup took went with it.
    contest::BandLock next(other_position);
    EXPECT_EQ(next.take("HM15.DAT"), contest::BandLock::Result::kTaken);
  }
}

// A logger that started on a band after setup took its locks keeps it: the
// band typed in the dialogue is refused below its prompt and asked again.
TEST(SetupBandLock, BandTypedWhileALoggerWorksItIsAskedAgain) {
  TestConsole t;
  console::PosixDisk other_position(t.dir.path());
  contest::BandLock logger(other_position);
  ASSERT_EQ(logger.take("HM40.DAT"), contest::BandLock::Result::kTaken);
  type_answers(t, {"C", "1", "1", "A", "B", "C", "40", "20", "-1"});
  EXPECT_EQ(setup::run_setup(t.console), 0);
  EXPECT_EQ(t.dir.read("HAMDES.DAT"), text_file({"C", " 1 ", " 1 ", "A", "B", "C", "20"}));
  EXPECT_FALSE(t.dir.exists("HM40.DAT"));
  EXPECT_EQ(t.dir.read("HM20.DAT"), kEmptyBandLog);
  const std::string prompt = "Enter a band (4 chrs max) or -1 to end:   ";
  EXPECT_EQ(t.console.screen.row_text(10), contest::testing::pad(prompt + "40", 80));
  EXPECT_EQ(t.console.screen.row_text(11),
            contest::testing::pad("HM40.DAT IS IN USE AT ANOTHER POSITION", 80));
  EXPECT_EQ(t.console.screen.row_text(12), contest::testing::pad(prompt + "20", 80));
  EXPECT_EQ(t.console.screen.row_text(13), contest::testing::pad(prompt + "-1", 80));
  EXPECT_EQ(t.console.screen.row_text(15), contest::testing::pad(" and  1        bands.", 80));
}

// Twenty bands still fit when one of them was refused on the way.
TEST(SetupBandLock, ARefusedBandDoesNotCountAmongTheTwenty) {
  TestConsole t;
  console::PosixDisk other_position(t.dir.path());
  contest::BandLock logger(other_position);
  ASSERT_EQ(logger.take("HM0.DAT"), contest::BandLock::Result::kTaken);
  type_answers(t, {"C", "1", "1", "A", "B", "C", "0"});
  std::vector<std::string> bands;
  for (int i = 1; i <= 20; ++i) bands.push_back(std::to_string(i));
  type_answers(t, bands);
  EXPECT_EQ(setup::run_setup(t.console), 0);
  EXPECT_EQ(contest::read_whole(t.console.files).bands, bands);
}

}  // namespace
