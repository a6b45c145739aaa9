#include "logger/contacts/commit.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/numbers.h"
#include "contest/contest_file.h"
#include "logger/entry/parsing.h"
#include "logger/logger.h"

namespace logger {
namespace {

// Shown on the message row when the band already holds 2000 entries. It
// fills the 40 columns that the message row's messages cover and clear, so
// it hides the dupe warning or no-match line before it, and the next
// message hides all of it.
constexpr std::string_view kLogFullMessage = "LOG FULL: 2000 ENTRIES, NOT LOGGED      ";
static_assert(kLogFullMessage.size() == 40);

}  // namespace

void reopen_check(Logger& lg) { lg.band.reopen(); }

void enter_key(Logger& lg) {
  reopen_check(lg);
  lg.commit_request = true;
  // The pending word last, as if a blank had ended it: a call typed last is
  // looked up (and its dupe warning shown) right before it is logged.
  parse_word(lg);
}

void commit(Logger& lg) {
  console::Console& con = lg.con;

  if (lg.band.full()) {
    // Neither the log lines nor the call index have room: nothing is
    // written and the contact stays for the operator to see.
    lg.band.close();
    lg.screen.message(kLogFullMessage);
    return;
  }

  CurrentContact& c = lg.contact;
  if (lg.settings.exchange_code == contest::kWpxPrefixes) c.exchange = c.prefix;
  // Date and time from one reading of the clock, so a contact in the last
  // half second of a day is stamped 00:00 of the next one.
  const console::DateAndTime now = con.date_and_time();
  const std::string& date = now.date;  // MM-DD-YYYY
  if (!lg.manual_time) c.time = now.time.substr(0, 5);

  contest::BandLogRecord record;
  record.prefix = c.prefix;
  record.suffix = c.suffix;
  record.exchange = c.exchange;
  record.rst = c.rst;
  record.mode = lg.mode;
  record.date = date.substr(0, 6) + date.substr(8, 2);
  record.time = c.time;
  record.operator_field = contest::BandLogRecord::operator_field_of(lg.operator_call);

  if (lg.band.append(record).new_multiplier)
    lg.screen.show_multiplier_count(lg.band.worked().count());
  lg.screen.show_recent_entries(lg.band.log());
}

}  // namespace logger
