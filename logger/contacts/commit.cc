#include "logger/contacts/commit.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/numbers.h"
#include "contest/contest_file.h"
#include "logger/entry/logging_screen.h"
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
    con.screen.set_cursor(18, 1);
    con.print().text(kLogFullMessage);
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
    show_multiplier_count(con.screen, lg.band.worked().count());
  draw_recent_entries(lg);
}

void draw_recent_entries(Logger& lg) {
  console::Screen& screen = lg.con.screen;
  const InMemoryLog& log = lg.band.log();
  const int last = log.last();
  screen.normal_video();
  for (int i = last - 10; i <= last; ++i) {
    // Rows above the first entry keep what they showed.
    if (i < 1) continue;
    screen.set_cursor(i - last + 14, 1);
    lg.con.print()
        .text(console::number_text(static_cast<int16_t>(i)))
        .text(std::string_view(log.line(i).text()).substr(0, contest::LogLine::kLength));
  }
}

}  // namespace logger
