// Fault sweep of log_cleanup: each disk failure at each write and at each
// sync of a whole conversion, in turn. The run must end with the matching
// report and every file closed, and the operator's file must be either as
// it was or wholly converted, never part-written; no temporary file stays.
// Then a real SIGKILL at each write and sync, and the next run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "cleanup/log_cleanup.h"
#include "console/testing/fakes.h"
#include "console/testing/fault_sweep.h"

namespace {

using console::testing::DiskFault;
using console::testing::InjectedFault;
using console::testing::TestConsole;

// Two entry lines as an editor left them, a short line, a long one, no
// marker line and no end-of-file byte: three blocks of records to write.
const std::string kSource =
    " W1  AW     NNJ 59PH01-15-8514:02      OP\r\n"
    " K2  ABC    ENY 599PH01-15-8514:03\r\n"
    " VE3 XYZ\r\n" +
    std::string(1, ' ') + std::string(90, 'Q') + "\r\n";

int run(TestConsole& t) {
  t.dir.write("HM20.DAT", kSource);
  t.keys.type("hm20.dat\r");
  return run_cleanup(t.console);
}

struct Whole {
  console::testing::DiskCalls calls;
  std::string converted;
};

Whole whole_run() {
  TestConsole t;
  EXPECT_EQ(run(t), 0);
  return {console::testing::disk_calls(t.disk), t.dir.read("HM20.DAT")};
}

void expect_sound_end(TestConsole& t, const DiskFault& fault, const Whole& whole) {
  EXPECT_EQ(run(t), 1);
  EXPECT_TRUE(console::testing::shows_report(t.console.screen, fault.message))
      << ::testing::PrintToString(t.console.screen);
  EXPECT_EQ(t.disk.open_files(), 0);
  const std::string after = t.dir.read("HM20.DAT");
  EXPECT_TRUE(after == kSource || after == whole.converted) << "part-written: " << after;
  EXPECT_FALSE(t.dir.exists("CLEANUP$.TMP"));
  EXPECT_FALSE(t.dir.exists("CLEANUP$.TMP~"));
}

void expect_sound_end_of(const InjectedFault& f, const Whole& whole) {
  TestConsole t;
  f.inject(t.disk);
  expect_sound_end(t, f.fault, whole);
}

TEST(CleanupFaultSweep, EachFailureAtEachWrite) {
  const Whole whole = whole_run();
  ASSERT_NE(whole.converted, kSource);
  ASSERT_GE(whole.calls.writes, 2);  // the copy of what the rewrite changes, the rewrite
  console::testing::sweep_disk_faults({.writes = whole.calls.writes}, [&](const InjectedFault& f) {
    expect_sound_end_of(f, whole);
  });
}

TEST(CleanupFaultSweep, EachFailureAtEachSync) {
  const Whole whole = whole_run();
  ASSERT_GE(whole.calls.syncs, 2);
  console::testing::sweep_disk_faults(
      {.syncs = whole.calls.syncs}, [&](const InjectedFault& f) { expect_sound_end_of(f, whole); });
}

// The clean-up in a child process that a real SIGKILL ends just before its
// nth write (or sync); true when the kill came (the run had that many).
bool killed_at(console::testing::TempDir& dir, int nth, bool sync) {
  dir.write("HM20.DAT", kSource);
  const pid_t child = fork();
  if (child == 0) {
    TestConsole t(dir);
    if (sync)
      t.disk.signal_at_sync(nth, SIGKILL);
    else
      t.disk.signal_at_write(nth, SIGKILL);
    t.keys.type("HM20.DAT\r");
    _exit(run_cleanup(t.console));
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The fault this guards: a run killed between its rewrite and the removal
// of its copy left a file that the next run refused ("File already open"),
// and the recovery by hand garbled it. The next run now puts it back
// itself: the file is as it was, or wholly converted when the kill came
// after the rewrite was on the disk; a run after that converts it.
TEST(CleanupKill, NextRunPutsBackARunKilledAtEachWriteAndSync) {
  const Whole whole = whole_run();
  for (const bool sync : {false, true}) {
    const int calls = sync ? whole.calls.syncs : whole.calls.writes;
    for (int nth = 1; nth <= calls; ++nth) {
      SCOPED_TRACE(std::string("SIGKILL at ") + (sync ? "sync " : "write ") + std::to_string(nth));
      console::testing::TempDir dir;
      ASSERT_TRUE(killed_at(dir, nth, sync));
      const bool hot = dir.exists("CLEANUP$.TMP");
      {
        TestConsole next(dir);
        next.keys.type("NONE.DAT\r");
        EXPECT_EQ(run_cleanup(next.console), 1);
        EXPECT_EQ(next.console.screen.row_text(4).starts_with(
                      "HM20.DAT PUT BACK AS IT WAS BEFORE AN INTERRUPTED CLEAN-UP"),
                  hot);
      }
      const std::string after = dir.read("HM20.DAT");
      EXPECT_TRUE(after == kSource || after == whole.converted) << "part-written: " << after;
      if (hot) {
        EXPECT_EQ(after, kSource);
      }
      EXPECT_FALSE(dir.exists("CLEANUP$.TMP"));
      EXPECT_FALSE(dir.exists("CLEANUP$.TMP~"));
      TestConsole again(dir);
      again.keys.type("HM20.DAT\r");
      EXPECT_EQ(run_cleanup(again.console), 0);
      EXPECT_EQ(dir.read("HM20.DAT"), whole.converted);
    }
  }
}

}  // namespace
