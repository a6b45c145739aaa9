// Regression: two operating positions on one band. Two loggers on the same
// band both wrote the same band log file with nothing to stop them: with 10
// contacts typed into each on a 5-entry band, the file kept only the second
// one's, or 10 contacts vanished under the second one's marker, and neither
// screen said a word. Each logger now holds a lock on its band (HM20.LCK
// beside HM20.DAT); a second logger asking for that band is told so below
// the band prompt and asked again, loggers on other bands go on unaffected,
// and the band is free again after a new band (F5), a stop or a crash.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <string>
#include <utility>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "tests/tmux_session.h"

namespace {

using contest::testing::band_log_of;
using contest::testing::pad;
using contest::testing::Record;

// An entry as the commit writes it at 01-15-85 14:02.
Record entry(const std::string& prefix, const std::string& suffix, const std::string& exchange) {
  return {.prefix = prefix, .suffix = suffix, .exchange = exchange};
}

// The contest of the tests, on `bands`.
std::string contest_file(const std::vector<std::string>& bands) {
  return contest::testing::ContestFile{
      .description = "E2E LOCK CONTEST", .dupe_sheet_kind = 0, .bands = bands}
      .bytes();
}

const std::string kDescription = "E2E LOCK CONTEST";
const std::string kPrompt = "ENTER NEW BAND:";

// Answers the band prompt and waits for the logging screen of that band.
void log_band(e2e::TmuxSession& s, const std::string& band) {
  ASSERT_TRUE(s.wait_for_row(23, kPrompt));
  s.type(band);
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(2, pad("HM" + band + ".DAT", 14) + kDescription)) << "band " << band;
  ASSERT_TRUE(s.wait_for_row(19, std::string(79, '-')));
}

// Answers the band prompt with a band that another logger holds.
void refused(e2e::TmuxSession& s, const std::string& band) {
  ASSERT_TRUE(s.wait_for_row(23, kPrompt));
  s.type(band);
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(24, "HM" + band + ".DAT IS IN USE AT ANOTHER POSITION"));
  EXPECT_EQ(s.row(23), kPrompt);
  // The description written over the answered prompt moved up a row.
  const std::string answered = kPrompt + band;
  EXPECT_EQ(s.row(22),
            kDescription + answered.substr(std::min(answered.size(), kDescription.size())));
  EXPECT_EQ(s.row(21), kDescription);
  EXPECT_EQ(s.cursor(), (std::pair<int, int>{23, 16}));
}

TEST(LoggerBandLock, TwoPositionsOnOneBand) {
  console::testing::TempDir dir;
  dir.write("HAMDES.DAT", contest_file({"20", "40"}));
  std::vector<Record> band20;
  for (const char* suffix : {"AA", "BB", "CC", "DD", "EE"})
    band20.push_back(entry("N2", suffix, "NNJ"));
  dir.write("HM20.DAT", band_log_of(band20));
  dir.write("HM40.DAT", contest::testing::kEmptyBandLog);

  e2e::TmuxSession a("logger", e2e::contest_session(dir.path(), e2e::Clock::kFrozen));
  ASSERT_NO_FATAL_FAILURE(log_band(a, "20"));
  ASSERT_TRUE(a.wait_for_row(14, " 5  N2  EE      NNJ  599 PH 01-15-85 14:02"));

  e2e::TmuxSession b("logger", e2e::contest_session(dir.path(), e2e::Clock::kFrozen));
  ASSERT_NO_FATAL_FAILURE(refused(b, "20"));
  ASSERT_NO_FATAL_FAILURE(log_band(b, "40"));

  // Both log: each into its own band.
  a.type("w1aw 599 ct");
  a.press("Enter");
  ASSERT_TRUE(a.wait_for_row(14, " 6  W1  AW      CT   599 PH 01-15-85 14:02"));
  b.type("k2ab 599 nnj");
  b.press("Enter");
  ASSERT_TRUE(b.wait_for_row(14, " 1  K2  AB      NNJ  599 PH 01-15-85 14:02"));

  // A new band gives the band up at once, at the band prompt.
  a.press("F5");
  ASSERT_TRUE(a.wait_for_row(23, kPrompt));
  b.press("F5");
  ASSERT_NO_FATAL_FAILURE(log_band(b, "20"));
  ASSERT_TRUE(b.wait_for_row(14, " 6  W1  AW      CT   599 PH 01-15-85 14:02"));
  ASSERT_NO_FATAL_FAILURE(refused(a, "20"));
  ASSERT_NO_FATAL_FAILURE(log_band(a, "40"));
  ASSERT_TRUE(a.wait_for_row(14, " 1  K2  AB      NNJ  599 PH 01-15-85 14:02"));

  b.type("k3zz 599 nnj");
  b.press("Enter");
  ASSERT_TRUE(b.wait_for_row(14, " 7  K3  ZZ      NNJ  599 PH 01-15-85 14:02"));
  a.press("F8");
  b.press("F8");
  ASSERT_TRUE(a.wait_for_exit());
  ASSERT_TRUE(b.wait_for_exit());
  EXPECT_EQ(a.exit_status(), 0);
  EXPECT_EQ(b.exit_status(), 0);

  band20.push_back(entry("W1", "AW", "CT"));
  band20.push_back(entry("K3", "ZZ", "NNJ"));
  EXPECT_EQ(dir.read("HM20.DAT"), band_log_of(band20));
  EXPECT_EQ(dir.read("HM40.DAT"), band_log_of({entry("K2", "AB", "NNJ")}));
  // The lock files stay, empty.
  EXPECT_TRUE(dir.exists("HM20.LCK"));
  EXPECT_EQ(dir.read("HM20.LCK"), "");
  EXPECT_EQ(dir.read("HM40.LCK"), "");
}

TEST(LoggerBandLock, ACrashReleasesTheBand) {
  console::testing::TempDir dir;
  dir.write("HAMDES.DAT", contest_file({"20"}));
  dir.write("HM20.DAT", contest::testing::kEmptyBandLog);
  {
    e2e::TmuxSession crashed("logger", e2e::contest_session(dir.path(), e2e::Clock::kFrozen));
    ASSERT_NO_FATAL_FAILURE(log_band(crashed, "20"));
    e2e::TmuxSession other("logger", e2e::contest_session(dir.path(), e2e::Clock::kFrozen));
    ASSERT_NO_FATAL_FAILURE(refused(other, "20"));
    crashed.send_signal(SIGKILL);
    ASSERT_TRUE(crashed.wait_for_exit());
    // The band prompt asked again takes the band now.
    other.type("20");
    other.press("Enter");
    ASSERT_TRUE(other.wait_for_row(2, "HM20.DAT      " + kDescription));
    ASSERT_TRUE(other.wait_for_row(19, std::string(79, '-')));
    EXPECT_EQ(other.row(18), "");
    other.press("F8");
    ASSERT_TRUE(other.wait_for_exit());
    EXPECT_EQ(other.exit_status(), 0);
  }
  EXPECT_EQ(dir.read("HM20.DAT"), contest::testing::kEmptyBandLog);
}

}  // namespace
