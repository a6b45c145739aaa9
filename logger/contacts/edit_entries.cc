#include "logger/contacts/edit_entries.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "logger/contacts/call_index.h"
#include "logger/contacts/commit.h"
#include "logger/entry/entry_line.h"
#include "logger/logger.h"
#include "logger/store/band_log.h"

namespace logger {
namespace {

constexpr int kFile = kBandLogFileNumber;

const std::string kCancelled = " COMMAND CANCELLED" + std::string(25, ' ');

void message(Logger& lg, std::string_view text) {
  lg.con.screen.set_cursor(18, 1);
  lg.con.print().text(text);
}

// Text at row 17, column `col` in blinking reverse video, then normal video.
void echo(Logger& lg, int col, std::string_view text, bool line_end = false) {
  console::Screen& screen = lg.con.screen;
  screen.set_cursor(17, col);
  screen.set_colour(16, 7);
  console::Print p = lg.con.print();
  p.text(text);
  if (line_end) p.end();
  screen.normal_video();
}

// The whole row blanked, the cursor left where it was: the edit line's
// erase to the end of the line from column 1.
void erase_row(console::Screen& screen, int row) {
  for (int col = 1; col <= console::Screen::kCols; ++col) screen.put_cell(row, col, ' ');
}

}  // namespace

std::string remove_entry(Logger& lg, int n) {
  console::Files& files = lg.con.files;
  const int last = lg.log.last();
  if (n != last) lg.log.set_line(n, lg.log.line(last));

  const contest::BandLogRecord gone = contest::read_record(files, kFile, n);
  const std::string removed = contest::call_display_form(gone.prefix, gone.suffix);

  // The newest entry takes number n first and the marker follows: a crash
  // between the two writes leaves the newest entry twice, never a loss.
  const contest::BandLogRecord newest = contest::read_record(files, kFile, last);
  contest::write_record(files, kFile, n, newest);
  contest::write_record(files, kFile, last, newest.as_end_of_log_marker());
  files.close(kFile);

  lg.index.remove(n, last);
  lg.log.set_last(last - 1);
  return removed;
}

void delete_command(Logger& lg) {
  console::Console& con = lg.con;
  reopen_check(lg);
  con.screen.set_cursor(18, 1);
  const int n = console::input_integer(con.keyboard, con.screen, "DELETE WHAT ENTRY NUMBER?       ",
                                       /*question_mark=*/true);
  if (n < 1 || n > lg.log.last()) {
    message(lg, kCancelled);
    con.files.close(kFile);
    return;
  }
  const std::string removed = remove_entry(lg, n);
  message(lg, "DELETED " + removed + std::string(20, ' '));
  draw_recent_entries(lg);
}

void undo_command(Logger& lg) {
  console::Files& files = lg.con.files;
  reopen_check(lg);
  const int last = lg.log.last();
  if (last < 1) {
    // Nothing to take back.
    message(lg, kCancelled);
    files.close(kFile);
    return;
  }

  // The newest entry's call, exchange and RST value become the current
  // contact again, as stored, so the next Enter logs them anew.
  const contest::BandLogRecord newest = contest::read_record(files, kFile, last);
  CurrentContact& c = lg.contact;
  c.prefix = newest.prefix;
  c.suffix = newest.suffix;
  c.exchange = newest.exchange;
  c.rst = newest.rst;
  echo(lg, 25, c.rst);
  echo(lg, 33, c.exchange);
  const std::string form = contest::call_display_form(c.prefix, c.suffix);
  echo(lg, 10, form, /*line_end=*/true);

  remove_entry(lg, last);
  message(lg, "DELETED " + form + std::string(20, ' '));
  draw_recent_entries(lg);
}

void edit_command(Logger& lg) {
  console::Console& con = lg.con;
  console::Screen& screen = con.screen;
  console::Files& files = con.files;

  message(lg, std::string(40, ' '));
  screen.set_cursor(18, 1);
  const int n = console::input_integer(con.keyboard, screen, "EDIT WHAT ENTRY NUMBER? ",
                                       /*question_mark=*/true);
  // Only a live entry may be rewritten: never the marker or a record
  // beyond it.
  if (n < 1 || n > lg.log.last()) {
    message(lg, kCancelled);
    return;
  }

  // The log line is edited in place on row 20 by the console's line editor
  // (overwrite, Ins, arrows, Home, End, Backspace, Del; Enter ends).
  erase_row(screen, 20);
  screen.set_cursor(20, 1);
  const std::string edited = con.keyboard.read_line(lg.log.line(n).text(), /*home_to_start=*/true);
  // A line longer than the row ran on over the typing window below.
  if (edited.size() >= console::Screen::kCols) redraw_typing_window(lg);
  erase_row(screen, 20);

  if (edited.empty()) {
    // Esc erased the whole line: an entry of blanks is never meant.
    message(lg, kCancelled);
    return;
  }

  reopen_check(lg);
  // Read first, so the entry keeps its own operator field.
  contest::BandLogRecord record = contest::read_record(files, kFile, n);
  record.status = " ";
  contest::LogLine(edited).set_record_fields(record);
  record.ninth = "";
  contest::write_record(files, kFile, n, record);
  files.close(kFile);

  // The log line as the record now holds it: always 40 characters.
  contest::LogLine line = contest::LogLine::of(record);
  if (line.call_key() == lg.log.line(n).call_key()) {
    lg.log.set_line(n, std::move(line));
  } else {
    // A changed call is filed again under its new key, so the index stays
    // in call-key order for later dupe checks.
    lg.index.remove(n, n);
    lg.log.set_line(n, std::move(line));
    const contest::LogLine& filed = lg.log.line(n);
    lg.index.insert(n, filed.prefix(), filed.suffix(), lg.log, lg.suffix_first());
  }
}

}  // namespace logger
