// Regression: a contact logged in the last half second of a day was stored
// with that day's date and the time 00:00, 24 hours early: the rounding of
// the time to the second carried past 23:59:59 without moving the date. The
// logger runs here on a clock held at 23:59:59.7 (libfaketime); the entry,
// its marker, the panel and the printout header all carry 00:00 of the next
// day.
#include <gtest/gtest.h>

#include <string>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "tests/tmux_session.h"

namespace {

TEST(LoggerMidnight, ContactInTheLastHalfSecondOfADayIsStampedWithTheNextDay) {
  console::testing::TempDir dir;
  dir.write("HAMDES.DAT", contest::testing::ContestFile{.description = "E2E MIDNIGHT CONTEST",
                                                        .dupe_sheet_kind = 0}
                              .bytes());
  dir.write("HM20.DAT", contest::testing::kEmptyBandLog);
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

  EXPECT_EQ(dir.read("HM20.DAT"),
            contest::testing::band_log_of(
                {{.prefix = "K2", .suffix = "AB", .date = "01-16-85", .time = "00:00"}}));
  // The header's time and date, each at the start of a print zone.
  const std::string printed = dir.read("LPT1.TXT");
  EXPECT_NE(printed.find("\r\n00:00:00      01-16-1985\r\n"), std::string::npos) << printed;
}

}  // namespace
