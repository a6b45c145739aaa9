#include "logger/contacts/edit_entries.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "logger/contacts/commit.h"
#include "logger/entry/entry_line.h"
#include "logger/logger.h"

namespace logger {
namespace {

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

std::string remove_entry(Logger& lg, int n) { return lg.band.remove(n); }

void delete_command(Logger& lg) {
  console::Console& con = lg.con;
  reopen_check(lg);
  con.screen.set_cursor(18, 1);
  const int n = console::input_integer(con.keyboard, con.screen, "DELETE WHAT ENTRY NUMBER?       ",
                                       /*question_mark=*/true);
  if (n < 1 || n > lg.band.last()) {
    message(lg, kCancelled);
    lg.band.close();
    return;
  }
  const std::string removed = remove_entry(lg, n);
  message(lg, "DELETED " + removed + std::string(20, ' '));
  draw_recent_entries(lg);
}

void undo_command(Logger& lg) {
  reopen_check(lg);
  const int last = lg.band.last();
  if (last < 1) {
    // Nothing to take back.
    message(lg, kCancelled);
    lg.band.close();
    return;
  }

  // The newest entry's call, exchange and RST value become the current
  // contact again, as stored, so the next Enter logs them anew.
  const contest::BandLogRecord newest = lg.band.read(last);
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

  message(lg, std::string(40, ' '));
  screen.set_cursor(18, 1);
  const int n = console::input_integer(con.keyboard, screen, "EDIT WHAT ENTRY NUMBER? ",
                                       /*question_mark=*/true);
  // Only a live entry may be rewritten: never the marker or a record
  // beyond it.
  if (n < 1 || n > lg.band.last()) {
    message(lg, kCancelled);
    return;
  }

  // The log line is edited in place on row 20 by the console's line editor
  // (overwrite, Ins, arrows, Home, End, Backspace, Del; Enter ends).
  erase_row(screen, 20);
  screen.set_cursor(20, 1);
  const std::string edited =
      con.keyboard.read_line(lg.band.log().line(n).text(), /*home_to_start=*/true);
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
  contest::BandLogRecord record = lg.band.read(n);
  record.status = " ";
  contest::LogLine(edited).set_record_fields(record);
  record.ninth = "";
  lg.band.rewrite(n, record);
}

}  // namespace logger
