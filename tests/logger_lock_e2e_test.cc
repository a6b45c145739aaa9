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
#include "tests/band_log_bytes.h"
#include "tests/tmux_session.h"

namespace {

using e2e::blocks;
using e2e::marker_of;
using e2e::pad;

// A band log record as the commit writes it at 01-15-85 14:02.
std::string record(const std::string& prefix, const std::string& suffix,
                   const std::string& exchange) {
  return e2e::band_log_record(prefix, suffix, exchange, "01-15-85", "14:02");
}

e2e::SessionOptions options(const console::testing::TempDir& dir) {
  e2e::SessionOptions o = e2e::SessionOptions().in(dir.path()).frozen_at("1985-01-15 14:02:00");
  o.environment.push_back("TZ=UTC");
  return o;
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
  dir.write("HAMDES.DAT", blocks("E2E LOCK CONTEST\r\n 0 \r\n 1 \r\nSECT\r\nNAME\r\nQTH\r\n"
                                 "20\r\n40\r\n\x1a"));
  std::string band20;
  for (const char* suffix : {"AA", "BB", "CC", "DD", "EE"}) band20 += record("N2", suffix, "NNJ");
  const std::string last_loaded = record("N2", "EE", "NNJ");
  dir.write("HM20.DAT", blocks(band20 + marker_of(last_loaded)));
  dir.write("HM40.DAT", blocks("\x19"));

  e2e::TmuxSession a("logger", options(dir));
  ASSERT_NO_FATAL_FAILURE(log_band(a, "20"));
  ASSERT_TRUE(a.wait_for_row(14, " 5  N2  EE      NNJ  599 PH 01-15-85 14:02"));

  e2e::TmuxSession b("logger", options(dir));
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

  const std::string w1aw = record("W1", "AW", "CT"), k3zz = record("K3", "ZZ", "NNJ"),
                    k2ab = record("K2", "AB", "NNJ");
  EXPECT_EQ(dir.read("HM20.DAT"), blocks(band20 + w1aw + k3zz + marker_of(k3zz)));
  EXPECT_EQ(dir.read("HM40.DAT"), blocks(k2ab + marker_of(k2ab)));
  // The lock files stay, empty.
  EXPECT_TRUE(dir.exists("HM20.LCK"));
  EXPECT_EQ(dir.read("HM20.LCK"), "");
  EXPECT_EQ(dir.read("HM40.LCK"), "");
}

TEST(LoggerBandLock, ACrashReleasesTheBand) {
  console::testing::TempDir dir;
  dir.write("HAMDES.DAT", blocks("E2E LOCK CONTEST\r\n 0 \r\n 1 \r\nSECT\r\nNAME\r\nQTH\r\n"
                                 "20\r\n\x1a"));
  dir.write("HM20.DAT", blocks("\x19"));
  {
    e2e::TmuxSession crashed("logger", options(dir));
    ASSERT_NO_FATAL_FAILURE(log_band(crashed, "20"));
    e2e::TmuxSession other("logger", options(dir));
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
  EXPECT_EQ(dir.read("HM20.DAT"), blocks("\x19"));
}

}  // namespace
