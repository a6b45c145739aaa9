#include "logger/commands/commit.h"

#include <string>
#include <string_view>
#include <utility>

#include "console/clock.h"
#include "contest/band_log.h"
#include "contest/band_log_file.h"
#include "logger/band/band.h"
#include "logger/commands/serial_numbers.h"
#include "logger/entry/parsing.h"
#include "logger/screen/logging_screen.h"

namespace logger {
namespace {

// Shown on the message row when the band already holds 2000 entries. It
// fills the 40 columns that the message row's messages cover and clear, so
// it hides the dupe warning or no-match line before it, and the next
// message hides all of it.
constexpr std::string_view kLogFullMessage = "LOG FULL: 2000 ENTRIES, NOT LOGGED      ";
static_assert(kLogFullMessage.size() == 40);

// The record of the contact as the commit writes it: the date as MM-DD-YY,
// the ninth field as given, and the operator call sign cut or padded to
// its field.
contest::BandLogRecord entry_record(const CurrentContact& c, const Modes& modes,
                                    const std::string& date, std::string_view ninth) {
  contest::BandLogRecord record;
  record.prefix = c.prefix;
  record.suffix = c.suffix;
  record.exchange = c.exchange;
  record.rst = c.rst;
  record.mode = modes.mode;
  record.date = date.substr(0, 6) + date.substr(8, 2);
  record.time = c.time;
  record.ninth = ninth;
  record.operator_field = contest::BandLogRecord::operator_field_of(modes.operator_call);
  return record;
}

}  // namespace

void enter_key(const contest::Settings& contest, const Modes& modes, Band& band, EntryState& entry,
               LoggingScreen& screen, const aids::Countries* countries) {
  band.reopen_for_commit();
  entry.commit_request = true;
  // The pending word last, as if a blank had ended it: a call typed last is
  // looked up (and its dupe warning shown) right before it is logged.
  parse_word(entry.word, contest, modes, band, entry.contact, screen, countries);
}

void commit(const contest::Settings& contest, const Modes& modes, console::Clock& clock, Band& band,
            CurrentContact& contact, LoggingScreen& screen, std::string_view ninth,
            SerialNumbers* serials) {
  contest::BandLogFile file = band.file_for_commit();
  if (band.full()) {
    // Neither the log lines nor the call index have room: nothing is
    // written (the file closes unchanged) and the contact stays for the
    // operator to see.
    screen.message(kLogFullMessage);
    return;
  }

  if (contest.exchange_code == contest::kWpxPrefixes) contact.exchange = contact.prefix;
  // Date and time from one reading of the clock, so a contact in the last
  // half second of a day is stamped 00:00 of the next one.
  const console::DateAndTime now = console::date_and_time_text(clock.now());
  if (!modes.manual_time) contact.time = now.time.substr(0, 5);

  const contest::BandLogRecord record = entry_record(contact, modes, now.date, ninth);
  // The number is on the disk before the entry: a crash between the two
  // leaves a number given to no contact, never a contact without one.
  if (serials != nullptr) serials->give(band, record, screen);
  if (band.append(std::move(file), record).new_multiplier)
    screen.show_multiplier_count(band.worked().count());
  if (serials != nullptr) serials->show_next(band, screen);
  screen.show_recent_entries(band.log());
}

}  // namespace logger
