// The contest's rate (--rate): the contacts of every band of the contest in
// the last 10 and the last 60 minutes, as hourly rates on row 3 from
// column 41:
//
//   RATE 42/H 10MIN 38/H 60MIN
//
// The 10-minute figure is the contacts of the last 10 minutes times 6, the
// 60-minute figure those of the last 60 minutes; with no contacts in them
// both read 0 ("RATE 0/H 10MIN 0/H 60MIN"). A contact counts by the date
// and time its record holds (a MANUAL-time entry by the time typed), to the
// minute: in the last 10 minutes when it was logged in the clock's minute
// or one of the 9 before it. A contact stamped later than the clock's
// minute, or with no time, is in neither.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/clock.h"

namespace console {
class Files;
}

namespace logger {

class Band;

struct Rate {
  int last_10_minutes = 0;  // contacts
  int last_60_minutes = 0;
  friend bool operator==(const Rate&, const Rate&) = default;
};

// Counts contacts by their stored date (MM-DD-YY) and time (HH:MM) into
// the rate at the clock reading `now`. The year of a date is the one of
// its two digits nearest to now's, so a rate across midnight and New
// Year's Eve counts alike.
class RateCount {
 public:
  explicit RateCount(const console::DateTime& now);
  void add(std::string_view date, std::string_view time);
  const Rate& rate() const { return rate_; }

 private:
  int year_;          // now's
  long long minute_;  // now's, counted from a fixed day
  Rate rate_;
};

// Columns 41-79 of row 3: the rate as shown above, blank-padded to the
// width.
inline constexpr std::size_t kRateTextWidth = 39;
std::string rate_row_text(const Rate& rate);

// The rate of the whole contest at `now`: the band being logged from its
// in-memory log, every other band of `bands` (the contest's band list) from
// its band log file as the disk holds it, read in one read and only read.
// A band listed twice counts once; a band whose file is missing (or no
// regular file) counts nothing; a read that fails ends the program with
// its run-time error, as any read of a band log file does.
Rate contest_rate(console::Files& files, const std::vector<std::string>& bands, const Band& band,
                  const console::DateTime& now);

}  // namespace logger
