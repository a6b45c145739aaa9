#include "logger/commands/edit_entries.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "contest/band_log.h"
#include "contest/band_log_file.h"
#include "contest/log_line.h"
#include "logger/band/band.h"
#include "logger/commands/serial_numbers.h"
#include "logger/entry/call_check.h"
#include "logger/screen/logging_screen.h"

namespace logger {
namespace {

const std::string kCancelled = " COMMAND CANCELLED" + std::string(25, ' ');

// The record of an edited log line: the entry's own record as read (so it
// keeps its operator field), a blank status byte, fields 2 to 8 from the
// line's columns, and the ninth field kept when it holds the rig's
// frequency of the contact, blank otherwise.
contest::BandLogRecord edited_record(contest::BandLogRecord record, std::string_view edited) {
  record.status = " ";
  contest::LogLine(std::string(edited)).set_record_fields(record);
  if (!record.frequency_khz()) record.ninth = "";
  return record;
}

}  // namespace

void delete_command(Band& band, console::Keyboard& keyboard, LoggingScreen& screen,
                    SerialNumbers* serials) {
  contest::BandLogFile file = band.reopen();
  const int n = screen.ask_number(keyboard, "DELETE WHAT ENTRY NUMBER?       ");
  if (n < 1 || n > band.last()) {
    screen.message(kCancelled);
    return;  // the file closes unchanged
  }
  // The entry goes from the band log file before its number is marked
  // unused: a crash between the two leaves the number held by no entry.
  std::optional<int> number;
  contest::BandLogRecord record;
  if (serials != nullptr) {
    number = serials->number_of(band, n);
    record = file.read(n);
  }
  const std::string removed = band.remove(std::move(file), n);
  if (number) serials->deleted(band, *number, record, screen);
  screen.message("DELETED " + removed + std::string(20, ' '));
  screen.show_recent_entries(band.log());
}

void undo_command(Band& band, CurrentContact& contact, LoggingScreen& screen,
                  const aids::Countries* countries, SerialNumbers* serials) {
  contest::BandLogFile file = band.reopen();
  const int last = band.last();
  if (last < 1) {
    // Nothing to take back; the file closes unchanged.
    screen.message(kCancelled);
    return;
  }

  // The newest entry's call, exchange and RST value become the current
  // contact again, as stored, so the next Enter logs them anew.
  const contest::BandLogRecord newest = file.read(last);
  contact.prefix = newest.prefix;
  contact.suffix = newest.suffix;
  contact.exchange = newest.exchange;
  contact.rst = newest.rst;
  screen.echo_rst(contact.rst);
  screen.echo_exchange(contact.exchange);
  const std::string form = contest::call_display_form(contact.prefix, contact.suffix);
  screen.echo_call(form, /*line_end=*/true);
  if (countries != nullptr) {
    // The call as it was typed, as far as the record keeps it: the display
    // form without the blanks of its fields.
    std::string call = form;
    std::erase(call, ' ');
    show_country(*countries, call, screen);
  }

  const std::optional<int> number =
      serials != nullptr ? serials->number_of(band, last) : std::nullopt;
  band.remove(std::move(file), last);
  // As for the delete: the entry first, then its number.
  if (number) serials->taken_back(band, *number, newest, screen);
  screen.message("DELETED " + form + std::string(20, ' '));
  screen.show_recent_entries(band.log());
}

void edit_command(Band& band, console::Keyboard& keyboard, const TypingWindow& window,
                  LoggingScreen& screen, SerialNumbers* serials) {
  screen.clear_message();
  const int n = screen.ask_number(keyboard, "EDIT WHAT ENTRY NUMBER? ");
  // Only a live entry may be rewritten: never the marker or a record
  // beyond it.
  if (n < 1 || n > band.last()) {
    screen.message(kCancelled);
    return;
  }

  // The log line is edited in place on row 20 by the console's line editor
  // (overwrite, Ins, arrows, Home, End, Backspace, Del; Enter ends).
  const std::string edited = screen.edit_on_edit_line(keyboard, band.log().line(n).text(), window);
  if (edited.empty()) {
    // Esc erased the whole line: an entry of blanks is never meant.
    screen.message(kCancelled);
    return;
  }

  contest::BandLogFile file = band.reopen();
  const std::optional<int> number = serials != nullptr ? serials->number_of(band, n) : std::nullopt;
  const contest::BandLogRecord before = file.read(n);
  const contest::BandLogRecord after = edited_record(before, edited);
  if (number) serials->edit(band, *number, before, after);
  band.rewrite(std::move(file), n, after);
  if (serials != nullptr) serials->show_next(band, screen);
}

}  // namespace logger
