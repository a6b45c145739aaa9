#include "logger/aids/rate.h"

#include <fcntl.h>

#include <algorithm>
#include <optional>

#include "console/disk.h"
#include "console/files.h"
#include "console/screen.h"
#include "contest/band_log.h"
#include "contest/band_log_file.h"
#include "contest/contest_file.h"
#include "logger/band/band.h"
#include "logger/screen/logging_screen.h"

namespace logger {
namespace {

constexpr int kMinutesPerDay = 24 * 60;

// Days from 1 March of year 0 to the date: the Gregorian calendar's day
// count, with which dates a day apart are one apart across months and years.
long long day_number(int year, int month, int day) {
  const int y = month <= 2 ? year - 1 : year;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int year_of_era = y - era * 400;
  const int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return static_cast<long long>(era) * 146097 + day_of_era;
}

std::optional<int> two_digits(std::string_view s, std::size_t at) {
  if (s.size() < at + 2) return std::nullopt;
  const char a = s[at], b = s[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
  return (a - '0') * 10 + (b - '0');
}

long long minute_number(int year, int month, int day, int hour, int minute) {
  return day_number(year, month, day) * kMinutesPerDay + hour * 60 + minute;
}

// The rate ends on column 79, as the rig's text does on row 16.
static_assert(static_cast<int>(kRateTextWidth) ==
              console::Screen::kCols - LoggingScreen::kRateColumn);

}  // namespace

RateCount::RateCount(const console::DateTime& now) {
  // The minute a commit now would stamp: the clock to the nearest second.
  const console::DateTime t = console::rounded_to_second(now);
  year_ = t.year;
  minute_ = minute_number(t.year, t.month, t.day, t.hour, t.minute);
}

void RateCount::add(std::string_view date, std::string_view time) {
  const auto month = two_digits(date, 0), day = two_digits(date, 3), yy = two_digits(date, 6);
  const auto hour = two_digits(time, 0), minute = two_digits(time, 3);
  if (!month || !day || !yy || !hour || !minute || date[2] != '-' || date[5] != '-' ||
      time[2] != ':' || *month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 ||
      *minute > 59)
    return;
  int year = year_ - year_ % 100 + *yy;
  if (year > year_ + 50) year -= 100;
  if (year < year_ - 50) year += 100;
  const long long ago = minute_ - minute_number(year, *month, *day, *hour, *minute);
  if (ago < 0) return;
  if (ago < 10) ++rate_.last_10_minutes;
  if (ago < 60) ++rate_.last_60_minutes;
}

std::string rate_row_text(const Rate& rate) {
  std::string text = "RATE " + std::to_string(rate.last_10_minutes * 6) + "/H 10MIN " +
                     std::to_string(rate.last_60_minutes) + "/H 60MIN";
  text.resize(kRateTextWidth, ' ');
  return text;
}

namespace {

// Whether the band log file of the DOS name is there to be read: a
// regular file (a FIFO put in its place is passed over, not waited for).
bool readable_band_log(console::Disk& disk, const std::string& dos_name) {
  const int fd = console::open_dos_file(disk, dos_name, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  console::FileStatus status;
  const bool regular = disk.status(fd, status) == 0 && status.regular;
  disk.close(fd);
  return regular;
}

std::string file_key(const std::string& name) {
  return console::dos_file_name(name).value_or(name);
}

}  // namespace

Rate contest_rate(console::Files& files, const std::vector<std::string>& bands, const Band& band,
                  const console::DateTime& now) {
  RateCount count(now);
  const InMemoryLog& log = band.log();
  for (int n = 1; n <= log.last(); ++n) count.add(log.line(n).date(), log.line(n).time());

  std::vector<std::string> counted = {file_key(band.file_name())};
  for (const std::string& other : bands) {
    const std::string key = file_key(contest::band_log_file_name(other));
    if (std::find(counted.begin(), counted.end(), key) != counted.end()) continue;
    counted.push_back(key);
    if (!readable_band_log(files.disk(), key)) continue;
    // Read as the load reads a band, in one read, and only read.
    contest::BandLogFile(files, key, contest::BandLogFile::Mode::kRead)
        .read_entries([&](int, const contest::BandLogRecord& record) {
          count.add(record.date, record.time);
        });
  }
  return count.rate();
}

}  // namespace logger
