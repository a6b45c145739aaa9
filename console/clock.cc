/*
 * Reads the system time into calendar fields and formats such readings as date and time texts. The
 * zone is a process-wide setting that each SystemClock copies when it is made, so setting it later
 * leaves existing clocks unchanged. The text functions round the whole reading first and format it
 * afterwards, which lets a carry past midnight reach the date.
 */
#include "console/clock.h"

#include <time.h>

#include <chrono>
#include <cstdio>

namespace console {

namespace {

ClockZone g_zone = ClockZone::kUtc;

}  // namespace

void set_system_clock_zone(ClockZone zone) { g_zone = zone; }

SystemClock::SystemClock() : zone_(g_zone) {}

DateTime SystemClock::now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm fields{};
  if (zone_ == ClockZone::kLocal) {
    localtime_r(&ts.tv_sec, &fields);
  } else {
    gmtime_r(&ts.tv_sec, &fields);
  }
  DateTime t;
  // tm counts years from 1900 and months from 0.
  t.year = fields.tm_year + 1900;
  t.month = fields.tm_mon + 1;
  t.day = fields.tm_mday;
  t.hour = fields.tm_hour;
  t.minute = fields.tm_min;
  // A leap second reads as the last second of its minute.
  t.second = fields.tm_sec > 59 ? 59 : fields.tm_sec;
  // Cut rather than rounded, so 999,999,999 ns gives 99 and never 100.
  t.hundredths = static_cast<int>(ts.tv_nsec / 10'000'000);
  return t;
}

DateTime rounded_to_second(const DateTime& t) {
  using namespace std::chrono;
  if (t.hundredths < 50) {
    DateTime r = t;
    r.hundredths = 0;
    return r;
  }
  const sys_days date{year{t.year} / t.month / t.day};
  // Adding on one count of seconds makes the calendar types do the carrying: 1985-12-31
  // 23:59:59.50 becomes 1986-01-01 00:00:00.
  const sys_seconds rounded =
      date + hours{t.hour} + minutes{t.minute} + seconds{t.second} + seconds{1};
  const sys_days rounded_date = floor<days>(rounded);
  const year_month_day ymd{rounded_date};
  const hh_mm_ss clock_time{rounded - rounded_date};
  DateTime r;
  r.year = static_cast<int>(ymd.year());
  r.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  r.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  r.hour = static_cast<int>(clock_time.hours().count());
  r.minute = static_cast<int>(clock_time.minutes().count());
  r.second = static_cast<int>(clock_time.seconds().count());
  r.hundredths = 0;
  return r;
}

namespace {

// The texts of a reading already rounded to the second.
std::string date_of_rounded(const DateTime& r) {
  char buf[16];
  // For fields that are not negative, the remainders hold the text to 10 characters: year 12026
  // prints as 2026.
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
