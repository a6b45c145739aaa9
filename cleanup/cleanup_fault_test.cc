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
using console::testing::kDiskFaults;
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
  int writes = 0, syncs = 0;
  std::string converted;
};

Whole whole_run() {
  TestConsole t;
  EXPECT_EQ(run(t), 0);
  Whole w;
  w.writes = t.disk.writes();
  for (const auto& call : t.disk.calls()) w.syncs += call.rfind("sync ", 0) == 0;
  w.converted = t.dir.read("HM20.DAT");
  return w;
}

void expect_sound_end(TestConsole& t, const DiskFault& fault, const Whole& whole) {
  EXPECT_EQ(run(t), 1);
  EXPECT_TRUE(console::testing::shows_report(t.console.screen, fault.message))
      << console::testing::screen_text(t.console.screen);
  EXPECT_EQ(t.disk.open_files(), 0);
  const std::string after = t.dir.read("HM20.DAT");
  EXPECT_TRUE(after == kSource || after == whole.converted) << "part-written: " << after;
  EXPECT_FALSE(t.dir.exists("CLEANUP$.TMP"));
  EXPECT_FALSE(t.dir.exists("CLEANUP$.TMP~"));
}

TEST(CleanupFaultSweep, EachFailureAtEachWrite) {
  const Whole whole = whole_run();
  ASSERT_NE(whole.converted, kSource);
  ASSERT_GE(whole.writes, 2);  // the copy of what the rewrite changes, the rewrite
  for (int nth = 1; nth <= whole.writes; ++nth) {
    for (const DiskFault& fault : kDiskFaults) {
      for (const bool sticky : {false, true}) {
        SCOPED_TRACE(std::string(fault.name) + " at write " + std::to_string(nth) +
                     (sticky ? " and every write after it" : ""));
        TestConsole t;
        t.disk.fail_write(nth, fault.error, sticky);
        expect_sound_end(t, fault, whole);
      }
    }
  }
}

TEST(CleanupFaultSweep, EachFailureAtEachSync) {
  const Whole whole = whole_run();
  ASSERT_GE(whole.syncs, 2);
  for (int nth = 1; nth <= whole.syncs; ++nth) {
    for (const DiskFault& fault : kDiskFaults) {
      SCOPED_TRACE(std::string(fault.name) + " at sync " + std::to_string(nth));
      TestConsole t;
      t.disk.fail_sync(nth, fault.error);
      expect_sound_end(t, fault, whole);
    }
  }
}

}  // namespace
