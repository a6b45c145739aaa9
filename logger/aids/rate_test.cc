#include "logger/aids/rate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "contest/testing/file_bytes.h"
#include "logger/testing/band_fixture.h"

namespace logger {
namespace {

using console::DateTime;
using contest::testing::Record;
using testing::row80;

// Which contacts count, by the minutes between their stamp and the clock's.
TEST(RateCount, CountsTheContactsOfTheLastTenAndSixtyMinutes) {
  struct Case {
    const char* name;
    DateTime now;
    const char* date;
    const char* time;
    Rate counted;  // 1 where the contact counts
  } cases[] = {
      {"this minute", {2026, 6, 14, 14, 30, 59, 0}, "06-14-26", "14:30", {1, 1}},
      {"9 minutes ago", {2026, 6, 14, 14, 30, 0, 0}, "06-14-26", "14:21", {1, 1}},
      {"10 minutes ago", {2026, 6, 14, 14, 30, 0, 0}, "06-14-26", "14:20", {0, 1}},
      {"59 minutes ago", {2026, 6, 14, 14, 30, 0, 0}, "06-14-26", "13:31", {0, 1}},
      {"60 minutes ago", {2026, 6, 14, 14, 30, 0, 0}, "06-14-26", "13:30", {0, 0}},
      {"a day ago, same time", {2026, 6, 14, 14, 30, 0, 0}, "06-13-26", "14:30", {0, 0}},
      {"a year ago, same day", {2026, 6, 14, 14, 30, 0, 0}, "06-14-25", "14:30", {0, 0}},
      {"before midnight", {2026, 6, 15, 0, 5, 0, 0}, "06-14-26", "23:58", {1, 1}},
      {"before midnight, 66 minutes", {2026, 6, 15, 0, 5, 0, 0}, "06-14-26", "22:59", {0, 0}},
      {"last day of February", {2024, 3, 1, 0, 2, 0, 0}, "02-29-24", "23:55", {1, 1}},
      {"New Year's Eve", {2027, 1, 1, 0, 3, 0, 0}, "12-31-26", "23:30", {0, 1}},
      {"the clock's second rounds up", {2026, 6, 14, 14, 30, 59, 50}, "06-14-26", "14:21", {0, 1}},
      {"later than the clock", {2026, 6, 14, 14, 30, 0, 0}, "06-14-26", "14:31", {0, 0}},
      {"no time (MANUAL, none typed)", {2026, 6, 14, 14, 30, 0, 0}, "06-14-26", "     ", {0, 0}},
      {"not a date", {2026, 6, 14, 14, 30, 0, 0}, "06/14/26", "14:30", {0, 0}},
      {"no such hour", {2026, 6, 14, 14, 30, 0, 0}, "06-14-26", "24:30", {0, 0}},
      {"cut short", {2026, 6, 14, 14, 30, 0, 0}, "06-14-26", "14:3", {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RateCount count(c.now);
    count.add(c.date, c.time);
    EXPECT_EQ(count.rate(), c.counted);
  }
}

TEST(RateRow, TenMinutesTimesSixAndSixtyMinutesAsCounted) {
  EXPECT_EQ(rate_row_text({7, 38}), row80("RATE 42/H 10MIN 38/H 60MIN").substr(0, 39));
  EXPECT_EQ(rate_row_text({0, 0}), row80("RATE 0/H 10MIN 0/H 60MIN").substr(0, 39));
  // The most a contest can log (20 bands of 2000) still fits.
  EXPECT_EQ(rate_row_text({40000, 40000}), "RATE 240000/H 10MIN 40000/H 60MIN      ");
}

// The logger on band 20 of a contest of 20, 40 and 15, the clock at 14:30
// on 06-14-26, with --rate.
struct RateScreen : ::testing::Test, testing::BandFixture {
  RateScreen() : BandFixture(OperatingAids{.rate = true}) {
    tc.dir.write("HAMDES.DAT", contest::testing::ContestFile{.description = testing::kDescription,
                                                             .exchange_code = 1,
                                                             .bands = {"20", "40", "15", "20"}}
                                   .bytes());
    lg.band_list = contest::read_whole(tc.console.files).bands;
    tc.clock.set({2026, 6, 14, 14, 30, 10, 0});
  }
  static Record at(const char* date, const char* time) {
    return {.prefix = "K2", .suffix = "AB", .date = date, .time = time};
  }
  // Columns 41-79 of row 3, and its last column left blank.
  std::string rate() const {
    const std::string row = screen().row_text(3);
    EXPECT_EQ(row[79], ' ');
    return row.substr(40, 39);
  }
};

TEST_F(RateScreen, CountsEveryBandOfTheContestOnRowThree) {
  // Band 20 in memory: 2 in the last 10 minutes, 3 in the hour.
  load_band({at("06-14-26", "13:20"), at("06-14-26", "13:45"), at("06-14-26", "14:25"),
             at("06-14-26", "14:30")});
  // Band 40 on disk: 1 in the last 10 minutes, 2 in the hour, after the
  // marker a record that is no entry.
  const std::string band40 = contest::testing::band_log(
      {at("06-14-26", "13:31").bytes(), at("06-14-26", "14:21").bytes(),
       at("06-14-26", "14:29").marker().bytes(), at("06-14-26", "14:29").bytes()});
  tc.dir.write("HM40.DAT", band40);
  // Band 15 has no file: it counts nothing, and none is made.
  type("");
  EXPECT_EQ(rate(), row80("RATE 18/H 10MIN 5/H 60MIN").substr(0, 39));
  EXPECT_EQ(tc.dir.read("HM40.DAT"), band40);
  EXPECT_FALSE(tc.dir.exists("HM15.DAT"));
  EXPECT_FALSE(tc.dir.exists("HM40.LCK"));

  // A commit counts at once.
  type("W1AW \r");
  EXPECT_EQ(rate(), row80("RATE 24/H 10MIN 6/H 60MIN").substr(0, 39));

  // Another position logs on 40, then undo here (F1 as Esc U): each
  // command brings the rate up to date.
  tc.dir.write("HM40.DAT",
               contest::testing::band_log_of(
                   {at("06-14-26", "13:31"), at("06-14-26", "14:21"), at("06-14-26", "14:30")}));
  type("\x1bU");
  EXPECT_EQ(rate(), row80("RATE 24/H 10MIN 6/H 60MIN").substr(0, 39));
}

TEST_F(RateScreen, FollowsTheMinutesWhileNoKeyComes) {
  load_band({at("06-14-26", "14:21"), at("06-14-26", "13:31")});
  // The timer the main loop makes takes the lowest free fd; each minute
  // it is readable, and the keyboard's wait shows the rate at that minute.
  const int timer = dup(0);
  close(timer);
  tc.clock.then({2026, 6, 14, 14, 31, 0, 60});
  tc.clock.then({2026, 6, 14, 15, 21, 0, 60});
  tc.keys.ready(timer);
  type("");
  EXPECT_EQ(rate(), row80("RATE 0/H 10MIN 1/H 60MIN").substr(0, 39));
  EXPECT_EQ(tc.display.last_shown().row_text(3), screen().row_text(3));
  tc.keys.ready(timer);
  type("");
  EXPECT_EQ(rate(), row80("RATE 0/H 10MIN 0/H 60MIN").substr(0, 39));
}

TEST(RateOff, RowThreeHoldsNoRateWithoutTheOption) {
  testing::BandFixture f;
  f.load_band({RateScreen::at("01-15-85", "14:02")});
  f.type("W1AW \r");
  EXPECT_EQ(f.row(3), row80("SECTIONS WORKED:   2"));
}

}  // namespace
}  // namespace logger
