#include "logger/contacts/commit.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/numbers.h"
#include "contest/contest_file.h"
#include "logger/entry/parsing.h"
#include "logger/logger.h"
#include "logger/reports/worked_exchanges.h"
#include "logger/store/band_log.h"

namespace logger {
namespace {

// The re-open check reads the contest file under its own number, so it can
// never collide with the band log file.
constexpr int kIdentityFileNumber = 2;

// Shown on the message row when the band already holds 2000 entries. It
// fills the 40 columns that the message row's messages cover and clear, so
// it hides the dupe warning or no-match line before it, and the next
// message hides all of it.
constexpr std::string_view kLogFullMessage = "LOG FULL: 2000 ENTRIES, NOT LOGGED      ";
static_assert(kLogFullMessage.size() == 40);

}  // namespace

void reopen_check(Logger& lg) {
  console::Files& files = lg.con.files;
  if (contest::read_identity(files, kIdentityFileNumber) != lg.settings.description) {
    // Another contest in the directory: abandon the operation and start
    // over; nothing has been written.
    throw Restart{};
  }
  contest::open_band_log(files, kBandLogFileNumber, lg.band_file);
}

void enter_key(Logger& lg) {
  reopen_check(lg);
  lg.commit_request = true;
  // The pending word last, as if a blank had ended it: a call typed last is
  // looked up (and its dupe warning shown) right before it is logged.
  parse_word(lg);
}

void commit(Logger& lg) {
  console::Console& con = lg.con;
  console::Files& files = con.files;
  const int f = kBandLogFileNumber;

  if (lg.log.last() >= contest::kMaxEntries) {
    // Neither the log lines nor the call index have room: nothing is
    // written and the contact stays for the operator to see.
    files.close(f);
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
  const int n = lg.log.last() + 1;

  contest::BandLogRecord record;
  record.prefix = c.prefix;
  record.suffix = c.suffix;
  record.exchange = c.exchange;
  record.rst = c.rst;
  record.mode = lg.mode;
  record.date = date.substr(0, 6) + date.substr(8, 2);
  record.time = c.time;
  record.operator_field = contest::BandLogRecord::operator_field_of(lg.operator_call);

  // The new marker goes to disk before the entry that it follows: a crash
  // between the two writes leaves the old marker in record n, so the worst
  // case is this contact missing, never a log without its marker.
  contest::write_record(files, f, n + 1, record.as_end_of_log_marker());
  contest::write_record(files, f, n, record);
  files.close(f);

  lg.log.set_line(n, contest::LogLine::of(record));
  lg.log.set_last(n);
  const contest::LogLine& line = lg.log.line(n);
  lg.index.insert(n, line.prefix(), line.suffix(), lg.log, lg.suffix_first());
  if (lg.worked.add(c.exchange, n)) show_multiplier_count(con.screen, lg.worked.count());
  draw_recent_entries(lg);
}

void draw_recent_entries(Logger& lg) {
  console::Screen& screen = lg.con.screen;
  const int last = lg.log.last();
  screen.normal_video();
  for (int i = last - 10; i <= last; ++i) {
    // Rows above the first entry keep what they showed.
    if (i < 1) continue;
    screen.set_cursor(i - last + 14, 1);
    lg.con.print()
        .text(console::number_text(static_cast<int16_t>(i)))
        .text(std::string_view(lg.log.line(i).text()).substr(0, contest::LogLine::kLength));
  }
}

}  // namespace logger
