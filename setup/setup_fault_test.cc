// Fault sweep of contest_setup: each disk failure at each write and at each
// sync of a whole setup run, in turn. The run must end with the matching
// report, every file closed; the contest description file must hold no more
// than the lines of a whole run, and every band log file that exists must be
// a whole empty band log (a part-written one would load as a log of 2000
// empty entries).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "console/testing/fault_sweep.h"
#include "contest/testing/file_bytes.h"
#include "setup/setup_dialogue.h"

namespace {

using console::testing::DiskCalls;
using console::testing::DiskFault;
using console::testing::InjectedFault;
using console::testing::TestConsole;

const std::vector<std::string> kBands = {"20", "40", "80"};
using contest::testing::kEmptyBandLog;

void answer(TestConsole& t) {
  for (const char* a : {"TEST CONTEST", "1", "5", "SECT", "NAME", "QTH"})
    t.keys.type(std::string(a) + "\r");
  for (const auto& band : kBands) t.keys.type(band + "\r");
  t.keys.type("-1\r");
}

// The content of a text file: up to its end-of-file byte.
std::string content(const std::string& bytes) {
  return bytes.substr(0, bytes.find(contest::testing::kEndOfFile));
}

struct Whole {
  DiskCalls calls;
  std::string contest_file;
};

Whole whole_run() {
  TestConsole t;
  answer(t);
  setup::run_setup(t.console);
  return {console::testing::disk_calls(t.disk), t.dir.read("HAMDES.DAT")};
}

void expect_sound_end(TestConsole& t, const DiskFault& fault, const Whole& whole) {
  EXPECT_EQ(setup::run_setup(t.console), 1);
  EXPECT_TRUE(console::testing::shows_report(t.console.screen, fault.message))
      << ::testing::PrintToString(t.console.screen);
  EXPECT_EQ(t.disk.open_files(), 0);
  const std::string contest = content(t.dir.read("HAMDES.DAT"));
  EXPECT_EQ(contest, content(whole.contest_file).substr(0, contest.size()));
  for (const auto& band : kBands) {
    const std::string name = "HM" + band + ".DAT";
    if (!t.dir.exists(name)) continue;
    EXPECT_EQ(contest, content(whole.contest_file)) << name << " made before HAMDES.DAT was whole";
    EXPECT_EQ(t.dir.read(name), kEmptyBandLog) << name;
  }
}

void expect_sound_end_of(const InjectedFault& f, const Whole& whole) {
  TestConsole t;
  answer(t);
  f.inject(t.disk);
  expect_sound_end(t, f.fault, whole);
}

TEST(SetupFaultSweep, EachFailureAtEachWrite) {
  const Whole whole = whole_run();
  ASSERT_GE(whole.calls.writes, 1 + static_cast<int>(kBands.size()));
  console::testing::sweep_disk_faults({.writes = whole.calls.writes}, [&](const InjectedFault& f) {
    expect_sound_end_of(f, whole);
  });
}

TEST(SetupFaultSweep, EachFailureAtEachSync) {
  const Whole whole = whole_run();
  ASSERT_GE(whole.calls.syncs, static_cast<int>(kBands.size()));
  console::testing::sweep_disk_faults(
      {.syncs = whole.calls.syncs}, [&](const InjectedFault& f) { expect_sound_end_of(f, whole); });
}

// Setup run again over a contest: at every failure, each file of the old
// contest is still there whole, as itself or in the generation SETUP.001;
// until that generation is whole, every file is as it was; and no
// unfinished generation is left behind.
const std::string kOldContest =
    contest::testing::ContestFile{
        .description = "OLD CONTEST", .aux_heading1 = "", .aux_heading2 = ""}
        .bytes();
const std::string kOldLog = contest::testing::band_log(
    {contest::testing::Record{.prefix = "K2", .suffix = "AB", .op = "N2OPR"}.bytes(),
     contest::testing::kBlankMarkerRecord});
const std::string kSerials = "20 1\r\n";

void set_up_old_contest(TestConsole& t) {
  t.dir.write("HAMDES.DAT", kOldContest);
  t.dir.write("HM20.DAT", kOldLog);
  t.dir.write("SERIALS.DAT", kSerials);
}

void expect_old_contest_kept(TestConsole& t, const DiskFault& fault) {
  EXPECT_EQ(setup::run_setup(t.console), 1);
  EXPECT_TRUE(console::testing::shows_report(t.console.screen, fault.message))
      << ::testing::PrintToString(t.console.screen);
  EXPECT_EQ(t.disk.open_files(), 0);
  EXPECT_FALSE(t.dir.exists("SETUP.001~"));
  const bool kept = t.dir.exists("SETUP.001");
  for (const auto& [name, bytes] :
       {std::pair{"HAMDES.DAT", kOldContest}, std::pair{"HM20.DAT", kOldLog},
        std::pair{"SERIALS.DAT", kSerials}}) {
    SCOPED_TRACE(name);
    if (kept) {
      EXPECT_EQ(t.dir.read(std::string("SETUP.001/") + name), bytes);
    } else {
      EXPECT_EQ(t.dir.read(name), bytes);
    }
  }
}

TEST(SetupFaultSweep, OldContestKeptAtEachFailure) {
  TestConsole clean;
  set_up_old_contest(clean);
  answer(clean);
  ASSERT_EQ(setup::run_setup(clean.console), 0);
  ASSERT_EQ(clean.dir.read("SETUP.001/HM20.DAT"), kOldLog);
  console::testing::sweep_disk_faults(console::testing::disk_calls(clean.disk),
                                      [](const InjectedFault& f) {
                                        TestConsole t;
                                        set_up_old_contest(t);
                                        answer(t);
                                        f.inject(t.disk);
                                        expect_old_contest_kept(t, f.fault);
                                      });
}

}  // namespace

// A band typed in lower case names the same upper-case file: when its
// marker cannot be written, the empty file it was created as must still go.
TEST(SetupFaults, LowerCaseBandWhoseMarkerFailsLeavesNoEmptyFile) {
  TestConsole clean;
  for (const char* a : {"TEST CONTEST", "1", "5", "SECT", "NAME", "QTH", "a", "-1"})
    clean.keys.type(std::string(a) + "\r");
  ASSERT_EQ(setup::run_setup(clean.console), 0);
  ASSERT_EQ(clean.dir.read("HMA.DAT"), kEmptyBandLog);
  const int marker_write = clean.disk.writes();

  TestConsole t;
  for (const char* a : {"TEST CONTEST", "1", "5", "SECT", "NAME", "QTH", "a", "-1"})
    t.keys.type(std::string(a) + "\r");
  t.disk.fail_write(marker_write, ENOSPC, true);
  EXPECT_EQ(setup::run_setup(t.console), 1);
  EXPECT_TRUE(console::testing::shows_report(t.console.screen, "Disk full"));
  EXPECT_FALSE(t.dir.exists("HMA.DAT"));
  EXPECT_FALSE(t.dir.exists("HMa.DAT"));
}
