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

class FixedClock : public Clock {
 public:
  explicit FixedClock(DateTime t = {}) : t_(t) {}
  DateTime now() override { return t_; }
  void set(DateTime t) { t_ = t; }

 private:
  DateTime t_;
};

// MM-DD-YYYY with leading zeros.
std::string date_text(const DateTime& t);
// HH:MM:SS, 24-hour, rounded to the nearest second (50 hundredths or more
// add one, carrying into minutes and hours; past 23:59:59 gives 00:00:00).
std::string time_text(const DateTime& t);

}  // namespace console
