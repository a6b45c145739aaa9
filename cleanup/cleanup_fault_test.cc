// Fault sweep of log_cleanup: each disk failure at each write and at each
// sync of a whole conversion, in turn. The run must end with the matching
// report and every file closed, and the operator's file must be either as
// it was or wholly converted, never part-written; no temporary file stays.
#include <gtest/gtest.h>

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

}  // namespace
