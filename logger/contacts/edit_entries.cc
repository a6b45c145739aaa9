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

// Columns `from` to `to` (1-based) of a log line; shorter near its end.
std::string columns(std::string_view line, std::size_t from, std::size_t to) {
  if (line.size() < from) return {};
  return std::string(line.substr(from - 1, to - from + 1));
}

// Columns 3-9: the call prefix and the first three characters of the suffix.
std::string call_key(std::string_view line) { return columns(line, 3, 9); }

}  // namespace

std::string remove_entry(Logger& lg, int n) {
  console::Files& files = lg.con.files;
  const int last = lg.log.last();
  if (n != last) lg.log.set_line(n, lg.log.line(last));

  files.read_record(kFile, n);
  const std::string removed =
      call_display_form(files.field(kFile, kPrefixField), files.field(kFile, kSuffixField));

  // The newest entry takes number n first and the marker follows: a crash
  // between the two writes leaves the newest entry twice, never a loss.
  files.read_record(kFile, last);
  files.write_record(kFile, n);
  files.assign_field(kFile, kStatusField, std::string(1, static_cast<char>(kEndOfLogMarker)));
  files.write_record(kFile, last);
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
  files.read_record(kFile, last);
  CurrentContact& c = lg.contact;
  c.prefix = files.field(kFile, kPrefixField);
  c.suffix = files.field(kFile, kSuffixField);
  c.exchange = files.field(kFile, kExchangeField);
  c.rst = files.field(kFile, kRstField);
  echo(lg, 25, c.rst);
  echo(lg, 33, c.exchange);
  const std::string form = call_display_form(c.prefix, c.suffix);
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
  const std::string edited = con.keyboard.read_line(lg.log.line(n), /*home_to_start=*/true);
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
  files.read_record(kFile, n);
  files.assign_field(kFile, kStatusField, " ");
  files.assign_field(kFile, kPrefixField, columns(edited, 3, 6));
  files.assign_field(kFile, kSuffixField, columns(edited, 7, 13));
  files.assign_field(kFile, kExchangeField, columns(edited, 15, 18));
  files.assign_field(kFile, kRstField, columns(edited, 20, 22));
  files.assign_field(kFile, kModeField, columns(edited, 24, 25));
  files.assign_field(kFile, kDateField, columns(edited, 27, 34));
  files.assign_field(kFile, kTimeField, columns(edited, 36, 40));
  files.assign_field(kFile, kNinthField, "");
  files.write_record(kFile, n);

  // The log line as the record now holds it: always 40 characters.
  std::string line = build_log_line(files, kFile);
  const std::string prefix = files.field(kFile, kPrefixField);
  const std::string suffix = files.field(kFile, kSuffixField);
  files.close(kFile);

  if (call_key(line) == call_key(lg.log.line(n))) {
    lg.log.set_line(n, std::move(line));
  } else {
    // A changed call is filed again under its new key, so the index stays
    // in call-key order for later dupe checks.
    lg.index.remove(n, n);
    lg.log.set_line(n, std::move(line));
    lg.index.insert(n, prefix, suffix, lg.log, lg.suffix_first());
  }
}

}  // namespace logger
