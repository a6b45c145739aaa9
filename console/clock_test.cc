#include "console/clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "console/testing/fakes.h"

namespace console {
namespace {

TEST(ClockTest, DateText) {
  EXPECT_EQ(date_text({1985, 1, 15, 0, 0, 0, 0}), "01-15-1985");
  EXPECT_EQ(date_text({2026, 12, 3, 23, 59, 59, 49}), "12-03-2026");
}

TEST(ClockTest, TimeTextRoundsToTheNearestSecond) {
  struct Case {
    int hour, minute, second, hundredths;
    const char* want;
  } cases[] = {
      {13, 5, 59, 60, "13:06:00"}, {13, 5, 59, 49, "13:05:59"},  {13, 5, 59, 50, "13:06:00"},
      {9, 59, 59, 50, "10:00:00"}, {23, 59, 59, 50, "00:00:00"}, {23, 59, 59, 49, "23:59:59"},
      {0, 0, 0, 0, "00:00:00"},    {7, 8, 9, 0, "07:08:09"},
  };
  for (const Case& c : cases) {
    DateTime t{1985, 1, 15, c.hour, c.minute, c.second, c.hundredths};
    EXPECT_EQ(time_text(t), c.want) << c.want;
  }
}

// Regression: the rounding carry past 23:59:59 gave 00:00:00 but left the
// date alone, so a contact in the last half second of a day was stamped
// 00:00 of that same day, 24 hours early. The carry now moves the date too,
// through month and year ends and leap days.
TEST(ClockTest, RoundingCarriesIntoTheDate) {
  struct Case {
    DateTime t;
    const char* date;
    const char* time;
  } cases[] = {
      {{1985, 1, 15, 23, 59, 59, 70}, "01-16-1985", "00:00:00"},
      {{1985, 1, 15, 23, 59, 59, 50}, "01-16-1985", "00:00:00"},
      {{1985, 1, 15, 23, 59, 59, 49}, "01-15-1985", "23:59:59"},
      {{1985, 1, 31, 23, 59, 59, 99}, "02-01-1985", "00:00:00"},
      {{1985, 4, 30, 23, 59, 59, 50}, "05-01-1985", "00:00:00"},
      {{1985, 2, 28, 23, 59, 59, 50}, "03-01-1985", "00:00:00"},
      {{1988, 2, 28, 23, 59, 59, 50}, "02-29-1988", "00:00:00"},  // leap year
      {{1988, 2, 29, 23, 59, 59, 50}, "03-01-1988", "00:00:00"},
      {{1900, 2, 28, 23, 59, 59, 50}, "03-01-1900", "00:00:00"},  // no leap day
      {{2000, 2, 28, 23, 59, 59, 50}, "02-29-2000", "00:00:00"},  // a leap day
      {{1985, 12, 31, 23, 59, 59, 50}, "01-01-1986", "00:00:00"},
      {{1985, 12, 31, 13, 5, 59, 60}, "12-31-1985", "13:06:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.time);
    EXPECT_EQ(date_text(c.t), c.date);
    EXPECT_EQ(time_text(c.t), c.time);
    const DateAndTime both = date_and_time_text(c.t);
    EXPECT_EQ(both.date, c.date);
    EXPECT_EQ(both.time, c.time);
  }
}

TEST(ClockTest, FixedClockTakesQueuedReadingsInTurn) {
  testing::FixedClock clock({1985, 1, 15, 23, 59, 59, 40});
  clock.then({1985, 1, 16, 0, 0, 0, 40});
  EXPECT_EQ(clock.now().day, 15);
  EXPECT_EQ(clock.now().day, 16);
  EXPECT_EQ(clock.now().day, 16);  // the last one stays
}

TEST(ClockTest, SystemClockGivesAValidTime) {
  DateTime t = SystemClock().now();
  EXPECT_GE(t.year, 2000);
  EXPECT_TRUE(t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31);
  EXPECT_TRUE(t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59);
  EXPECT_TRUE(t.second >= 0 && t.second <= 59 && t.hundredths >= 0 && t.hundredths <= 99);
  EXPECT_EQ(time_text(t).size(), 8u);
  EXPECT_EQ(date_text(t).size(), 10u);
}

// The seconds since 1970 of a reading taken as UTC, to compare readings of
// different zones.
time_t seconds_of(const DateTime& t) {
  tm fields{};
  fields.tm_year = t.year - 1900;
  fields.tm_mon = t.month - 1;
  fields.tm_mday = t.day;
  fields.tm_hour = t.hour;
  fields.tm_min = t.minute;
  fields.tm_sec = t.second;
  return timegm(&fields);
}

// Sets TZ for the test and puts it back after.
class TimeZoneTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(std::string("/usr/share/zoneinfo/") + GetParam()))
      GTEST_SKIP() << "no zone " << GetParam() << " here (Debian's tzdata)";
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    setenv("TZ", GetParam(), 1);
    tzset();
  }
  void TearDown() override {
    set_system_clock_zone(ClockZone::kUtc);
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

// The system clock reads UTC whatever TZ says; the local zone only when a
// program asked for it. Readings are compared with the clock's own UTC
// seconds, with a minute's room for the time the readings take.
TEST_P(TimeZoneTest, SystemClockReadsUtcUnlessTheLocalZoneIsAskedFor) {
  const time_t before = time(nullptr);
  const DateTime utc = SystemClock().now();
  set_system_clock_zone(ClockZone::kLocal);
  const DateTime local = SystemClock().now();
  tm local_fields{};
  localtime_r(&before, &local_fields);

  EXPECT_LE(std::abs(static_cast<long>(seconds_of(utc) - before)), 60) << GetParam();
  EXPECT_LE(std::abs(static_cast<long>(seconds_of(local) - before - local_fields.tm_gmtoff)), 60)
      << GetParam();
  // Both zones are hours away from UTC, so the two readings differ.
  EXPECT_NE(time_text(utc).substr(0, 5), time_text(local).substr(0, 5)) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Zones, TimeZoneTest, ::testing::Values("America/New_York", "Asia/Kolkata"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '/') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace console
