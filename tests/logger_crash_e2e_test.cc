// Crash safety of the band log file: the logger is killed (SIGKILL) at
// random moments while contacts are committed as fast as the keys arrive.
// After every kill the file must still load: every contact whose commit
// had finished is there, in the order typed, and nothing that was not typed.
//
// The fault this guards: writing the entry record before the new marker
// leaves, after a kill between the two writes, a file without its marker,
// which the next load reads on as zero-byte "entries" up to record 2000.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "tests/tmux_session.h"

namespace {

constexpr std::size_t kRecord = contest::testing::kRecordBytes;

// Contact i (from 0) of the test: the call W1 plus a three-letter suffix
// unique to it, so the log shows which contacts were logged in what order.
std::string suffix_of(int i) {
  std::string s(3, 'A');
  for (int k = 2; k >= 0; --k, i /= 26) s[static_cast<std::size_t>(k)] = 'A' + i % 26;
  return s;
}

// The entries of a band log file as the load reads them: records up to the
// marker, at most 2000. Fails the test on a record the commit cannot have
// written.
std::vector<std::string> load(const std::string& file) {
  std::vector<std::string> suffixes;
  for (int r = 1; r <= 2000; ++r) {
    const std::string rec = contest::testing::record_at(file, r);
    if (!rec.empty() && rec[0] == contest::testing::kMarker) return suffixes;
    EXPECT_EQ(rec.size(), kRecord) << "record " << r << " missing";
    if (rec.size() != kRecord) return suffixes;
    const contest::testing::Record fields = contest::testing::record_of_bytes(rec);
    EXPECT_EQ(fields.status, ' ') << "record " << r;
    EXPECT_EQ(fields.prefix, "W1  ") << "record " << r;
    EXPECT_EQ(fields.exchange + fields.rst + fields.mode, "NNJ 599PH") << "record " << r;
    // MM-DD-YY and HH:MM from the real clock.
    static const std::regex kDateTime(R"(\d\d-\d\d-\d\d\d\d:\d\d)");
    EXPECT_TRUE(std::regex_match(fields.date + fields.time, kDateTime))
        << "record " << r << ": " << fields.date + fields.time;
    EXPECT_EQ(fields.bytes(), rec) << "record " << r << " without its line end";
    suffixes.push_back(fields.suffix.substr(0, 3));
  }
  ADD_FAILURE() << "no end-of-log marker in 2000 records";
  return suffixes;
}

// The entry number on row 14 (the newest entry shown), 0 when none.
int newest_shown(const std::vector<std::string>& rows) {
  const std::string& r = rows[13];
  const std::size_t call = r.find("  W1  ");
  return call != std::string::npos && call > 0 ? std::stoi(r.substr(0, call)) : 0;
}

TEST(LoggerCrash, KilledWhileCommittingTheLogStillLoads) {
  console::testing::TempDir dir;
  dir.write("HAMDES.DAT",
            contest::testing::ContestFile{.description = "E2E CRASH CONTEST", .dupe_sheet_kind = 0}
                .bytes());
  dir.write("HM20.DAT", contest::testing::kEmptyBandLog);

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);

  constexpr int kKills = 8;
  constexpr int kContactsPerRun = 150;
  int typed = 0;                  // contacts typed so far, over all runs
  std::vector<std::string> kept;  // the entries in the file after the last kill
  for (int run = 0; run < kKills; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    // The real clock: faketime's wrapper, killed with the program, would
    // leave its semaphore behind for the next one with the same pid.
    e2e::TmuxSession s("logger", e2e::SessionOptions().in(dir.path()));
    ASSERT_TRUE(s.wait_for_row(23, "ENTER NEW BAND:"));
    s.type("20");
    s.press("Enter");
    ASSERT_TRUE(s.wait_for(std::string(79, '-')));
    ASSERT_TRUE(s.wait_until([&](const std::vector<std::string>& rows) {
      return newest_shown(rows) == static_cast<int>(kept.size());
    }));

    // The contacts logged so far by this run are exactly those typed after
    // the ones already in the file: earlier runs' unfinished contacts are
    // gone with their process.
    const int first = static_cast<int>(kept.size());
    std::string keys;
    for (int i = 0; i < kContactsPerRun; ++i) keys += "w1" + suffix_of(typed + i) + " 599 nnj\r";
    s.type(keys);
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 150)(random)));
    // Every entry on the screen had its commit finished before the panel
    // was drawn.
    const int shown = newest_shown(s.rows());
    s.send_signal(SIGKILL);
    ASSERT_TRUE(s.wait_for_exit());

    const std::vector<std::string> entries = load(dir.read("HM20.DAT"));
    if (HasFailure()) return;
    ASSERT_GE(static_cast<int>(entries.size()), std::max(shown, first));
    ASSERT_LE(static_cast<int>(entries.size()), first + kContactsPerRun);
    // The earlier runs' entries stay as they were; the new ones are this
    // run's contacts in the order typed.
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), entries.begin()));
    for (int n = first; n < static_cast<int>(entries.size()); ++n) {
      EXPECT_EQ(entries[static_cast<std::size_t>(n)], suffix_of(typed + n - first))
          << "entry " << n + 1;
    }
    typed += static_cast<int>(entries.size()) - first;
    kept = entries;
  }
}

}  // namespace
