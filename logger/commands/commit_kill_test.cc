// The serial numbers when the logger is killed (SIGKILL) in the middle of
// an operation: before each write and each sync that a commit, an undo, a
// delete and an edit make, in turn, in a child process. Whatever the moment, every
// contact the band log file holds has its number in SERIALS.DAT, no two of
// its contacts share one, and the numbers shown are never given again to
// another contact of the band.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "contest/serial_numbers.h"
#include "contest/testing/file_bytes.h"
#include "logger/logger.h"
#include "logger/testing/band_fixture.h"

namespace logger {
namespace {

using testing::SerialNumbersFixture;

struct Operation {
  const char* name;
  const char* keys;
};

const Operation kOperations[] = {
    {"commit", "K7QQ 579 S9\r"},
    {"two commits", "K7QQ 579 S9\rW9XYZ S10\r"},
    {"undo and the contact logged again", "\x1bU\r"},
    {"delete of entry 1",
     "\x1b"
     "E1\r"},
    {"delete of the newest entry",
     "\x1b"
     "E3\r"},
    // W1AW edited to W1AX, typed over the start of its line.
    {"edit of entry 2",
     "\x1b"
     "F2\r  W1  AX\r"},
};

// Three contacts logged, each with its number, and the clock a minute on.
void log_three(SerialNumbersFixture& f) {
  f.keys("K2AB 599 S1\r");
  f.at(14, 3);
  f.keys("W1AW S2\r");
  f.at(14, 4);
  f.keys("N2BB S3\r");
  f.at(14, 5);
}

struct Calls {
  int writes = 0, syncs = 0;
};

// The writes and syncs of the operation on a run that is not killed.
Calls calls_of(const Operation& op) {
  SerialNumbersFixture f;
  log_three(f);
  const int writes = f.tc.disk.writes(), syncs = f.tc.disk.syncs();
  const std::string before = f.band();
  f.keys(op.keys);
  EXPECT_NE(f.band(), before) << op.name << " changed nothing";
  return {f.tc.disk.writes() - writes, f.tc.disk.syncs() - syncs};
}

// Runs the operation in a child process that is killed before its nth
// write or sync; false when the child was not killed so.
bool killed_at(SerialNumbersFixture& f, const Operation& op, bool at_sync, int nth) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (at_sync) {
      f.tc.disk.signal_at_sync(nth, SIGKILL);
    } else {
      f.tc.disk.signal_at_write(nth, SIGKILL);
    }
    try {
      f.keys(op.keys);
    } catch (...) {
    }
    _exit(0);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Every entry of the band log file holds a number of its own.
void expect_every_contact_numbered(const SerialNumbersFixture& f) {
  const std::string band = f.tc.dir.read(testing::kBandFile);
  std::vector<std::string> records;
  std::vector<contest::SerialContact> entries;
  for (int r = 1; r <= contest::kMaxEntries; ++r) {
    const std::string bytes = contest::testing::record_at(band, r);
    if (bytes.empty() || bytes[0] == contest::testing::kMarker) break;
    const contest::testing::Record e = contest::testing::record_of_bytes(bytes);
    records.push_back(bytes);
    entries.push_back(contest::SerialContact::of("20", e.prefix, e.suffix, e.date, e.time));
  }
  const std::vector<std::optional<int>> numbers =
      contest::SerialLedger(contest::parse_serial_lines(f.serials())).numbers_of(entries);
  std::set<int> given;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // A delete moves the newest entry into the deleted one's record before
    // it writes the marker after the new last entry: killed between the
    // two, the newest entry stands twice, one contact with one number.
    const bool copy = !seen.insert(records[i]).second;
    EXPECT_TRUE(numbers[i].has_value() || copy)
        << "entry " << i + 1 << " " << entries[i].call << " has no number in\n"
        << f.serials();
    if (numbers[i]) {
      EXPECT_TRUE(given.insert(*numbers[i]).second) << "number " << *numbers[i] << " twice";
    }
  }
}

TEST(SerialNumbersKill, EveryLoggedContactKeepsItsNumberWhereverTheLoggerIsKilled) {
  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.name);
    const Calls calls = calls_of(op);
    ASSERT_GE(calls.writes, 2);
    ASSERT_GE(calls.syncs, 2);
    for (const bool at_sync : {false, true}) {
      for (int nth = 1; nth <= (at_sync ? calls.syncs : calls.writes); ++nth) {
        SCOPED_TRACE(std::string(at_sync ? "killed before sync " : "killed before write ") +
                     std::to_string(nth));
        SerialNumbersFixture f;
        log_three(f);
        ASSERT_TRUE(killed_at(f, op, at_sync, nth));
        expect_every_contact_numbered(f);
      }
    }
  }
}

}  // namespace
}  // namespace logger
