// The start of every run of log_cleanup: a journal left by a run that was
// cut off is put back into its file before anything else, and one that
// cannot be put back safely is reported with nothing written.
#include "cleanup/put_back.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "cleanup/log_cleanup.h"
#include "cleanup/testing/entries.h"
#include "console/disk.h"
#include "console/testing/fakes.h"
#include "contest/band_lock.h"
#include "contest/cleanup_journal.h"
#include "contest/testing/file_bytes.h"

namespace {

using console::testing::TestConsole;
using contest::testing::pad;

const std::string kPutBack = "HM20.DAT PUT BACK AS IT WAS BEFORE AN INTERRUPTED CLEAN-UP";

// HM20.DAT as an editor left it, and as a run cut off half way through its
// rewrite left it: records over the first 256 bytes, the rest longer.
const std::string kEdited = contest::testing::text_file({" W1  AW     NNJ", " K2  ABC    ENY"}) +
                            std::string(300, 'T') + "\r\n";
const std::string kHalfRewritten =
    contest::testing::Record{.prefix = "W1", .suffix = "AW"}.bytes() + std::string(201, 'R') +
    kEdited.substr(256) + std::string(100, '\0');

contest::CleanupJournal journal_of_edit(const std::string& file = "HM20.DAT") {
  return {.file = file, .old_length = kEdited.size(), .offset = 0, .saved = kEdited.substr(0, 256)};
}

int run(TestConsole& t, const std::string& typed) {
  t.keys.type(typed + "\r");
  return run_cleanup(t.console);
}

std::string row(const TestConsole& t, int r) { return t.console.screen.row_text(r); }

TEST(CleanupPutBack, HotJournalIsPutBackFirstThenTheRunGoesOn) {
  struct Case {
    const char* name;
    std::string typed;
    int status;
    int row;  // a run-time error report has a blank row before it
    std::string text;
  };
  const std::vector<Case> cases = {
      {"the same file named", "HM20.DAT", 0, 5,
       "FILE HM20.DAT HAS BEEN CLEANED, IT IS NOW A STANDARD HAM FILE."},
      {"a file that is not there", "HM40.DAT", 1, 6, "File not found at address "},
      {"a name that cannot be a file", "../X", 1, 6, "Bad file number at address "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestConsole t;
    t.dir.write("HM20.DAT", kHalfRewritten);
    t.dir.write("CLEANUP$.TMP", contest::journal_bytes(journal_of_edit()));
    EXPECT_EQ(run(t, c.typed), c.status);
    EXPECT_EQ(row(t, 3), pad("ENTER SOURCE FILE NAME: " + c.typed, 80));
    EXPECT_EQ(row(t, 4), pad(kPutBack, 80));
    EXPECT_EQ(row(t, c.row).substr(0, c.text.size()), c.text);
    EXPECT_FALSE(t.dir.exists("CLEANUP$.TMP"));
    if (c.status != 0) {
      // Byte for byte, and its old length.
      EXPECT_EQ(t.dir.read("HM20.DAT"), kEdited);
    }
    // The file written, and cut to its length, before the journal goes.
    const std::vector<std::string>& calls = t.disk.calls();
    const auto at = [&](const std::string& call) {
      return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    EXPECT_LT(at("write HM20.DAT"), at("truncate HM20.DAT"));
    EXPECT_LT(at("truncate HM20.DAT"), at("sync HM20.DAT"));
    EXPECT_LT(at("sync HM20.DAT"), at("remove CLEANUP$.TMP"));
  }
}

TEST(CleanupPutBack, UnfinishedJournalIsRemovedAndTheFileLeftAlone) {
  TestConsole t;
  t.dir.write("HM20.DAT", kEdited);
  // The run stopped while it wrote its journal: the file was never touched.
  t.dir.write("CLEANUP$.TMP~", contest::journal_bytes(journal_of_edit()).substr(0, 100));
  EXPECT_EQ(run(t, "HM40.DAT"), 1);
  EXPECT_EQ(row(t, 5).substr(0, 26), "File not found at address ");
  EXPECT_EQ(t.dir.read("HM20.DAT"), kEdited);
  EXPECT_EQ(cleanup::testing::entries_but_locks(t.dir), std::vector<std::string>{"HM20.DAT"});
}

// Nothing is written, and the journal and the file stay as they are for
// the operator to look at.
TEST(CleanupPutBack, JournalThatCannotBePutBackIsReportedAndNothingWritten) {
  std::string damaged = contest::journal_bytes(journal_of_edit());
  damaged[100] = 'X';
  struct Case {
    const char* name;
    std::string journal;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"checksum fails", damaged, "CLEANUP$.TMP IS DAMAGED: NOTHING PUT BACK, NOTHING CHANGED"},
      {"longer than written", contest::journal_bytes(journal_of_edit()) + "X",
       "CLEANUP$.TMP IS DAMAGED: NOTHING PUT BACK, NOTHING CHANGED"},
      {"names a file that is not there", contest::journal_bytes(journal_of_edit("HM15.DAT")),
       "CLEANUP$.TMP BELONGS TO HM15.DAT, WHICH IS NOT THERE: NOTHING CHANGED"},
      {"plain copy of an older clean-up", kEdited.substr(0, 256),
       "CLEANUP$.TMP WAS LEFT BY AN OLDER LOG_CLEANUP: NOTHING CHANGED, SEE README"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestConsole t;
    t.dir.write("HM20.DAT", kHalfRewritten);
    t.dir.write("CLEANUP$.TMP", c.journal);
    EXPECT_EQ(run(t, "HM20.DAT"), 1);
    EXPECT_EQ(row(t, 4), pad(c.message, 80));
    EXPECT_EQ(row(t, 5), pad("", 80));
    EXPECT_FALSE(t.disk.changed_files());
    EXPECT_EQ(t.dir.read("HM20.DAT"), kHalfRewritten);
    EXPECT_EQ(t.dir.read("CLEANUP$.TMP"), c.journal);
    EXPECT_EQ(t.disk.open_files(), 0);
  }
}

TEST(CleanupPutBack, JournalOfABandThatALoggerHoldsWaits) {
  TestConsole t;
  t.dir.write("HM20.DAT", kHalfRewritten);
  const std::string journal = contest::journal_bytes(journal_of_edit());
  t.dir.write("CLEANUP$.TMP", journal);
  console::PosixDisk logger_disk(t.dir.path());
  contest::BandLock logger(logger_disk);
  ASSERT_EQ(logger.take("HM20.DAT"), contest::BandLock::Result::kTaken);
  EXPECT_EQ(run(t, "HM40.DAT"), 1);
  EXPECT_EQ(row(t, 4), pad("HM20.DAT IS IN USE AT ANOTHER POSITION", 80));
  EXPECT_FALSE(t.disk.changed_files());
  EXPECT_EQ(t.dir.read("CLEANUP$.TMP"), journal);
}

// A disk failure while the journal is put back ends the run with its
// report; the journal stays, and the next run puts it back.
TEST(CleanupPutBack, FailedPutBackKeepsTheJournalForTheNextRun) {
  const std::string journal = contest::journal_bytes(journal_of_edit());
  for (const bool sync : {false, true}) {
    SCOPED_TRACE(sync ? "sync fails" : "write fails");
    TestConsole t;
    t.dir.write("HM20.DAT", kHalfRewritten);
    t.dir.write("CLEANUP$.TMP", journal);
    if (sync)
      t.disk.fail_sync(1, EIO);
    else
      t.disk.fail_write(1, EIO);
    EXPECT_EQ(run(t, "HM40.DAT"), 1);
    EXPECT_EQ(row(t, 5).substr(0, 28), "Disk Media Error at address ");
    EXPECT_EQ(t.dir.read("CLEANUP$.TMP"), journal);
    TestConsole next(t.dir);
    EXPECT_EQ(run(next, "HM40.DAT"), 1);
    EXPECT_EQ(row(next, 4), pad(kPutBack, 80));
    EXPECT_EQ(t.dir.read("HM20.DAT"), kEdited);
  }
}

// Two clean-ups never share the journal: one that finds the journals'
// lock held (another clean-up at work) refuses before it writes anything.
TEST(CleanupPutBack, AnotherCleanUpAtWorkHoldsTheJournals) {
  for (const bool journal_there : {false, true}) {
    SCOPED_TRACE(journal_there ? "its journal on the disk" : "before its journal");
    TestConsole t;
    t.dir.write("HM20.DAT", kEdited);
    if (journal_there)
      t.dir.write("CLEANUP$.TMP", contest::journal_bytes(journal_of_edit("X.DAT")));
    console::PosixDisk other_disk(t.dir.path());
    const int other = other_disk.lock(std::string(contest::kCleanupLockName));
    ASSERT_GE(other, 0);
    EXPECT_EQ(run(t, "HM20.DAT"), 1);
    EXPECT_EQ(row(t, 4), pad("CLEANUP$.TMP IS IN USE AT ANOTHER POSITION", 80));
    EXPECT_FALSE(t.disk.changed_files());
    EXPECT_EQ(t.dir.read("HM20.DAT"), kEdited);
    other_disk.close(other);
  }
}

}  // namespace
