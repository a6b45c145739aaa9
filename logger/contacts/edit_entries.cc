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

}  // namespace

std::string remove_entry(Logger& lg, int n) { return lg.band.remove(n); }

void delete_command(Logger& lg) {
  reopen_check(lg);
  const int n = lg.screen.ask_number(lg.con.keyboard, "DELETE WHAT ENTRY NUMBER?       ");
  if (n < 1 || n > lg.band.last()) {
    lg.screen.message(kCancelled);
    lg.band.close();
    return;
  }
  const std::string removed = remove_entry(lg, n);
  lg.screen.message("DELETED " + removed + std::string(20, ' '));
  lg.screen.show_recent_entries(lg.band.log());
}

void undo_command(Logger& lg) {
  reopen_check(lg);
  const int last = lg.band.last();
  if (last < 1) {
    // Nothing to take back.
    lg.screen.message(kCancelled);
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
  lg.screen.echo_rst(c.rst);
  lg.screen.echo_exchange(c.exchange);
  const std::string form = contest::call_display_form(c.prefix, c.suffix);
  lg.screen.echo_call(form, /*line_end=*/true);

  remove_entry(lg, last);
  lg.screen.message("DELETED " + form + std::string(20, ' '));
  lg.screen.show_recent_entries(lg.band.log());
}

void edit_command(Logger& lg) {
  lg.screen.clear_message();
  const int n = lg.screen.ask_number(lg.con.keyboard, "EDIT WHAT ENTRY NUMBER? ");
  // Only a live entry may be rewritten: never the marker or a record
  // beyond it.
  if (n < 1 || n > lg.band.last()) {
    lg.screen.message(kCancelled);
    return;
  }

  // The log line is edited in place on row 20 by the console's line editor
  // (overwrite, Ins, arrows, Home, End, Backspace, Del; Enter ends).
  const std::string edited =
      lg.screen.edit_on_edit_line(lg.con.keyboard, lg.band.log().line(n).text(), lg.window);

  if (edited.empty()) {
    // Esc erased the whole line: an entry of blanks is never meant.
    lg.screen.message(kCancelled);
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
