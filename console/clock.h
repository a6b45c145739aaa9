// The system date and time, behind a seam so tests can fix them.
#pragma once

#include <string>

namespace console {

struct DateTime {
  int year = 1985, month = 1, day = 15;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now() = 0;
};

// The zone the system clock is read in. Contest logs are kept in UTC, so
// every program stamps dates and times in UTC whatever TZ says; the local
// time of TZ is the logger's opt-in (--local-time), for a contest whose
// rules ask for it.
enum class ClockZone { kUtc, kLocal };

// The zone of every SystemClock made from now on (kUtc until it is set): a
// program sets it from its command line before it starts its screen.
void set_system_clock_zone(ClockZone zone);

class SystemClock : public Clock {
 public:
  SystemClock();
  DateTime now() override;

 private:
  ClockZone zone_;
};

// `t` to the nearest second: 50 hundredths or more add one, carrying into
// the minutes and hours, and past 23:59:59 into the next day of the
// Gregorian calendar. Hundredths are 0 after it.
DateTime rounded_to_second(const DateTime& t);

// MM-DD-YYYY with leading zeros, of `t` rounded to the nearest second (so
// 23:59:59.50 is already the next day).
std::string date_text(const DateTime& t);
// HH:MM:SS, 24-hour, of `t` rounded to the nearest second (past 23:59:59
// gives 00:00:00).
std::string time_text(const DateTime& t);

// The date text and the time text of one reading of the clock: a stamp
// taken as two readings could straddle midnight.
struct DateAndTime {
  std::string date;  // MM-DD-YYYY
  std::string time;  // HH:MM:SS
};
DateAndTime date_and_time_text(const DateTime& t);

}  // namespace console
