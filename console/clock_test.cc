#include "console/clock.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(ClockTest, DateText) {
  EXPECT_EQ(date_text({1985, 1, 15, 0, 0, 0, 0}), "01-15-1985");
  EXPECT_EQ(date_text({2026, 12, 3, 23, 59, 59, 99}), "12-03-2026");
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

TEST(ClockTest, SystemClockGivesAValidLocalTime) {
  DateTime t = SystemClock().now();
  EXPECT_GE(t.year, 2000);
  EXPECT_TRUE(t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31);
  EXPECT_TRUE(t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59);
  EXPECT_TRUE(t.second >= 0 && t.second <= 59 && t.hundredths >= 0 && t.hundredths <= 99);
  EXPECT_EQ(time_text(t).size(), 8u);
  EXPECT_EQ(date_text(t).size(), 10u);
}

}  // namespace
}  // namespace console
