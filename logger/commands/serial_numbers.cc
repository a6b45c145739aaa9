/*
 * Ties the serial number on the screen to the contest's numbers file. A contact runs through
 * show_next, call_typed and give, which asks the file for the number shown; undo and delete then
 * set the row anew. shown_ holds that number, and kept_ tells call_typed to leave it alone.
 */
#include "logger/commands/serial_numbers.h"

#include <string>
#include <vector>

#include "contest/log_line.h"
#include "logger/band/band.h"
#include "logger/screen/logging_screen.h"

namespace logger {
namespace {

// number_of builds its keys from log lines and the other methods from records, so both overloads
// must fill the five fields alike for a contact to be found again.
contest::SerialContact contact_of(const Band& band, const contest::BandLogRecord& record) {
  const contest::BandLogRecord stored = record.stored();
  return contest::SerialContact::of(band.band_name(), stored.prefix, stored.suffix, stored.date,
                                    stored.time);
}

contest::SerialContact contact_of(const Band& band, const contest::LogLine& line) {
  return contest::SerialContact::of(band.band_name(), line.prefix(), line.suffix(), line.date(),
                                    line.time());
}

}  // namespace

void SerialNumbers::show(int number, LoggingScreen& screen) {
  shown_ = number;
  screen.show_serial_number(number);
}

void SerialNumbers::show_next(const Band& band, LoggingScreen& screen) {
  show(file_.next(band.band_name()), screen);
  kept_ = false;
}

void SerialNumbers::call_typed(const Band& band, LoggingScreen& screen) {
  if (kept_) return;
  show_next(band, screen);
  kept_ = true;
}

void SerialNumbers::give(const Band& band, const contest::BandLogRecord& record,
                         LoggingScreen& screen) {
  // The number shown is only a request. When another is given, shown_ keeps the old one until the
  // next show_next.
  const int given = file_.give(contact_of(band, record), shown_);
  if (given != shown_) {
    // No number is given twice: the operator learns which one was logged.
    std::string text =
        "NR " + std::to_string(shown_) + " TAKEN: LOGGED AS NR " + std::to_string(given);
    text.resize(40, ' ');  // over what the row showed before, as every message is
    screen.message(text);
  }
}

std::optional<int> SerialNumbers::number_of(const Band& band, int n) {
  std::vector<contest::SerialContact> entries;
  // The whole band goes in, oldest first, because order tells alike contacts apart: with K2AB
  // logged twice at 14:02 as 1 and 2, entry 2 yields 2. The index is unchecked, so n must lie in 1
  // to band.last().
  for (int i = 1; i <= band.last(); ++i) entries.push_back(contact_of(band, band.log().line(i)));
  return contest::SerialLedger(file_.read()).numbers_of(entries)[static_cast<std::size_t>(n - 1)];
}

void SerialNumbers::taken_back(const Band& band, int number, const contest::BandLogRecord& record,
                               LoggingScreen& screen) {
  file_.take_back(number, contact_of(band, record));
  show(number, screen);
  // Makes call_typed return early, so typing the call again does not replace the number taken
  // back.
  kept_ = true;
}

void SerialNumbers::deleted(const Band& band, int number, const contest::BandLogRecord& record,
                            LoggingScreen& screen) {
  file_.leave_unused(number, contact_of(band, record));
  show_next(band, screen);
}

void SerialNumbers::edit(const Band& band, int number, const contest::BandLogRecord& before,
                         const contest::BandLogRecord& after) {
  const contest::SerialContact moved = contact_of(band, after);
  if (!(moved == contact_of(band, before))) file_.move(number, moved);
}

}  // namespace logger
