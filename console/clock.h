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

class SystemClock : public Clock {
 public:
  DateTime now() override;  // local time
};

// `t` to the nearest second: 50 hundredths or more add one, carrying into
// the minutes and hours, and past 23:59:59 into the next day (months of
// the Gregorian calendar, leap years included). Hundredths are 0 after it.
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
