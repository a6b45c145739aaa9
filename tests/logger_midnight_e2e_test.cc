// Regression: a contact logged in the last half second of a day was stored
// with that day's date and the time 00:00, 24 hours early: the rounding of
// the time to the second carried past 23:59:59 without moving the date. The
// logger runs here on a clock held at 23:59:59.7 (libfaketime); the entry,
// its marker, the panel and the printout header all carry 00:00 of the next
// day.
#include <gtest/gtest.h>

#include <string>

#include "console/testing/fakes.h"
#include "tests/band_log_bytes.h"
#include "tests/tmux_session.h"

namespace {

using e2e::blocks;

TEST(LoggerMidnight, ContactInTheLastHalfSecondOfADayIsStampedWithTheNextDay) {
  console::testing::TempDir dir;
  dir.write("HAMDES.DAT", blocks("E2E MIDNIGHT CONTEST\r\n 0 \r\n 1 \r\nSECT\r\nNAME\r\nQTH\r\n"
                                 "20\r\n\x1a"));
  dir.write("HM20.DAT", blocks("\x19"));
  e2e::SessionOptions o = e2e::SessionOptions().in(dir.path()).frozen_at("1985-01-15 23:59:59.7");
  o.environment.push_back("TZ=UTC");
  e2e::TmuxSession s("logger", o);
  ASSERT_TRUE(s.wait_for_row(23, "ENTER NEW BAND:"));
  s.type("20");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for(std::string(79, '-')));
  s.type("k2ab 599 nnj");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(14, " 1  K2  AB      NNJ  599 PH 01-16-85 00:00"));
  s.press("F3");  // the chronological log printout, to LPT1.TXT
  s.press("F8");
  ASSERT_TRUE(s.wait_for_exit());
  EXPECT_EQ(s.exit_status(), 0);

  const std::string entry = e2e::band_log_record("K2", "AB", "NNJ", "01-16-85", "00:00");
  EXPECT_EQ(dir.read("HM20.DAT"), blocks(entry + e2e::marker_of(entry)));
  // The header's time and date, each at the start of a print zone.
  const std::string printed = dir.read("LPT1.TXT");
  EXPECT_NE(printed.find("\r\n00:00:00      01-16-1985\r\n"), std::string::npos) << printed;
}

}  // namespace
