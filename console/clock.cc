#include "console/clock.h"

#include <time.h>

#include <cstdio>

namespace console {

DateTime SystemClock::now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  DateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  // A leap second reads as the last second of its minute.
  t.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  t.hundredths = static_cast<int>(ts.tv_nsec / 10'000'000);
  return t;
}

namespace {

bool leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && leap_year(year)) return 29;
  return month >= 1 && month <= 12 ? kDays[month - 1] : 31;
}

}  // namespace

DateTime rounded_to_second(const DateTime& t) {
  DateTime r = t;
  r.hundredths = 0;
  if (t.hundredths < 50) return r;
  if (++r.second < 60) return r;
  r.second = 0;
  if (++r.minute < 60) return r;
  r.minute = 0;
  if (++r.hour < 24) return r;
  r.hour = 0;
  if (++r.day <= days_in_month(r.year, r.month)) return r;
  r.day = 1;
  if (++r.month <= 12) return r;
  r.month = 1;
  ++r.year;
  return r;
}

namespace {

// The texts of a reading already rounded to the second.
std::string date_of_rounded(const DateTime& r) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", r.month % 100, r.day % 100, r.year % 10000);
  return buf;
}

std::string time_of_rounded(const DateTime& r) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", r.hour % 100, r.minute % 100, r.second % 100);
  return buf;
}

}  // namespace

std::string date_text(const DateTime& t) { return date_of_rounded(rounded_to_second(t)); }

std::string time_text(const DateTime& t) { return time_of_rounded(rounded_to_second(t)); }

DateAndTime date_and_time_text(const DateTime& t) {
  const DateTime r = rounded_to_second(t);
  return {date_of_rounded(r), time_of_rounded(r)};
}

}  // namespace console
