// The rate (--rate) in a real terminal: row 3 counts the contacts of every
// band of the contest at start-up, moves on by itself as a minute begins
// while no key is pressed, and counts a contact at its commit.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "tests/tmux_session.h"

namespace {

using contest::testing::Record;

std::string row3(const std::string& rate) {
  std::string row = "SECTIONS WORKED:   1";
  row.resize(40, ' ');
  return row + rate;
}

TEST(LoggerRate, RowThreeCountsEveryBandAndFollowsTheMinutes) {
  console::testing::TempDir dir;
  dir.write("HAMDES.DAT",
            contest::testing::ContestFile{
                .description = "E2E RATE CONTEST", .dupe_sheet_kind = 0, .bands = {"20", "40"}}
                .bytes());
  const std::vector<Record> band20 = {{.prefix = "W1", .suffix = "AW", .time = "13:30"},
                                      {.prefix = "K2", .suffix = "ABC", .time = "14:20"}};
  dir.write("HM20.DAT", contest::testing::band_log_of(band20));
  const std::string band40 =
      contest::testing::band_log_of({{.prefix = "N2", .suffix = "AB", .time = "14:25"}});
  dir.write("HM40.DAT", band40);

  // The clock runs from 14:29:45: the next minute comes while the logger
  // waits for a key.
  e2e::SessionOptions o =
      e2e::SessionOptions().in(dir.path()).at_time("1985-01-15 14:29:45").with_args({"--rate"});
  o.environment.push_back("TZ=UTC");
  e2e::TmuxSession s("logger", o);
  ASSERT_TRUE(e2e::choose_band(s));
  // At 14:29: 14:20 and 14:25 in the last 10 minutes, all three in the hour.
  ASSERT_TRUE(s.wait_for_row(3, row3("RATE 12/H 10MIN 3/H 60MIN")));
  // At 14:30, with no key pressed: 14:20 is 10 minutes ago, 13:30 an hour.
  ASSERT_TRUE(s.wait_for_row(3, row3("RATE 6/H 10MIN 2/H 60MIN"), std::chrono::seconds(30)));
  s.type("k2ab 599 nnj");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(14, " 3  K2  AB      NNJ  599 PH 01-15-85 14:30"));
  EXPECT_EQ(s.row(3), row3("RATE 12/H 10MIN 3/H 60MIN"));
  s.press("F8");
  ASSERT_TRUE(s.wait_for_exit());
  EXPECT_EQ(s.exit_status(), 0);
  // The other band's file is only read.
  EXPECT_EQ(dir.read("HM40.DAT"), band40);
}

}  // namespace
