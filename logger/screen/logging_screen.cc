/*
 * Puts the logger's texts on the console screen by two routes. Most methods set the cursor and
 * write through `console::Print`, so they move the cursor and restore normal video themselves
 * after a change of colours. The others go through `put_text`, which writes single cells and
 * leaves cursor and colours alone, so they can run while the operator is typing. Row 15 has two
 * users, the partial calls and the history text, and `partial_calls_shown_` and `history_` decide
 * which one shows. `draw` comes first, on a cleared screen, because it resets that state without
 * erasing the row.
 */
#include "logger/screen/logging_screen.h"

#include <algorithm>
#include <string>

#include "aids/countries.h"
#include "aids/rig_view.h"
#include "console/keyboard.h"
#include "console/layout.h"
#include "console/numbers.h"
#include "console/screen.h"

namespace logger {
namespace {

// 36 characters from column 20 end at column 55, which leaves columns 56 and 57 blank before the
// keyer's state at 58.
constexpr std::string_view kHeaderLine = "QUORVEL'S LOGGING AND DUPING PROGRAM";
constexpr int kHeaderColumn = 20;

// Columns of the echo row.
constexpr int kEchoCallColumn = 10;
constexpr int kEchoRstColumn = 25;
constexpr int kEchoExchangeColumn = 33;

// The messages of the message row cover and clear its first 40 columns.
constexpr std::size_t kMessageWidth = 40;
// Padded to the full message width, so it also covers what an earlier message left in columns
// 1-40.
constexpr std::string_view kNoMatchLine = " NO MATCH  NO MATCH   NO MATCH          ";
static_assert(kNoMatchLine.size() == kMessageWidth);

// The separator, the softkey rows' blanks and the typing window's blanks
// stop short of column 80, whose write would wrap or scroll.
constexpr int kRowWidth = 79;

// Row 16: the aids' texts fill it from column 1 to the rig's column, and
// from there to the end of the row.
static_assert(aids::kCountryTextWidth == LoggingScreen::kRigColumn - LoggingScreen::kCountryColumn);
static_assert(static_cast<int>(aids::kRigTextWidth) == kRowWidth - LoggingScreen::kRigColumn + 1);

// Row 1: the keyer's state stands clear of the header line.
constexpr int kKeyerWidth = kRowWidth - LoggingScreen::kKeyerColumn + 1;
static_assert(kHeaderColumn + static_cast<int>(kHeaderLine.size()) < LoggingScreen::kKeyerColumn);
// `show_keyer` cuts its text at 22 characters (columns 58-79) without notice; this keeps the
// 19-character text whole.
static_assert(kKeyerWidth >= static_cast<int>(std::string_view("KEYER NOT ANSWERING").size()));

// Row 15 written whole: `text` and blanks to column 80.
std::string whole_row(std::string_view text) {
  // Longer text is cut and shorter text padded, because `put_text` writes only the characters it
  // is given and would leave the tail of the old row standing.
  std::string row(text.substr(0, std::min<std::size_t>(text.size(), console::Screen::kCols)));
  row.resize(console::Screen::kCols, ' ');
  return row;
}

// Softkey label k (F1-F8) stands at column 2 + 10 * (k - 1).
int softkey_column(int k) { return 2 + 10 * (k - 1); }

// The lower text of the label that shows the mode: two blanks and the
// mode, in 8 characters.
std::string mode_label(std::string_view mode) {
  // "CW" becomes "  CW    ". A mode of more than six characters is cut. The fixed width matters
  // because a label is redrawn over the old one without being erased first.
  std::string lower = "  " + std::string(mode);
  lower.resize(8, ' ');
  return lower;
}

// Both texts have 8 characters, so either one covers the other completely.
std::string_view time_mode_label(bool manual_time) { return manual_time ? " MANUAL " : "  AUTO  "; }

}  // namespace

// Label 6, for example, starts at column 52 on both rows. The texts are written as given, so they
// must be 8 characters wide to cover an older label; label 8 then ends at column 79 and column 80
// stays untouched.
void LoggingScreen::draw_softkey_label(int k, std::string_view upper, std::string_view lower) {
  const int column = softkey_column(k);
  screen_.set_cursor(kSoftkeyUpperRow, column);
  screen_.reverse_video();
  console::Print(screen_).text(upper);
  screen_.normal_video();
  screen_.set_cursor(kSoftkeyLowerRow, column);
  screen_.reverse_video();
  console::Print(screen_).text(lower);
  screen_.normal_video();
}

void LoggingScreen::draw(std::string_view band_file, std::string_view description,
                         std::string_view mode, bool manual_time) {
  partial_calls_shown_ = false;  // on a screen just cleared
  history_.clear();
  for (int k = 1; k <= static_cast<int>(labels_.size()); ++k) {
    const SoftkeyLabel& label = labels_[static_cast<std::size_t>(k - 1)];
    // An empty upper text drops the whole label, its lower text included.
    if (label.upper.empty()) continue;
    // For the mode and time mode labels the lower text comes from the arguments, and `label.lower`
    // is ignored.
    switch (label.shows) {
      case SoftkeyLabel::Lower::kText:
        draw_softkey_label(k, label.upper, label.lower);
        break;
      case SoftkeyLabel::Lower::kMode:
        draw_softkey_label(k, label.upper, mode_label(mode));
        break;
      case SoftkeyLabel::Lower::kTimeMode:
        draw_softkey_label(k, label.upper, time_mode_label(manual_time));
        break;
    }
  }

  screen_.set_cursor(kSeparatorRow, 1);
  console::Print(screen_).text(std::string(kRowWidth, '-')).end();

  screen_.set_cursor(kHeaderRow, kHeaderColumn);
  screen_.reverse_video();
  console::Print(screen_).text(kHeaderLine);
  screen_.normal_video();

  // The description follows in the next print zone (column 15 for names of
  // up to 13 characters).
  screen_.set_cursor(kBandLineRow, 1);
  // Must stay the last write, since the cursor is left here. The description is not cut: after an
  // 8-character file name 66 characters fit in columns 15-80, and a longer one starts on row 3
  // instead.
  console::Print(screen_).text(band_file).zone().text(description);
}

// Labels are found by what they show, not by key number, so the command table may place them on
// other keys. If no label is of that kind, nothing is drawn.
void LoggingScreen::draw_softkey_labels(SoftkeyLabel::Lower shows, std::string_view lower) {
  for (int k = 1; k <= static_cast<int>(labels_.size()); ++k) {
    const SoftkeyLabel& label = labels_[static_cast<std::size_t>(k - 1)];
    if (!label.upper.empty() && label.shows == shows) draw_softkey_label(k, label.upper, lower);
  }
}

void LoggingScreen::show_mode(std::string_view mode) {
  draw_softkey_labels(SoftkeyLabel::Lower::kMode, mode_label(mode));
}

void LoggingScreen::show_time_mode(bool manual_time) {
  draw_softkey_labels(SoftkeyLabel::Lower::kTimeMode, time_mode_label(manual_time));
}

// Blanking 79 columns is enough, as the label of F8 ends at column 79.
void LoggingScreen::blank_softkeys() {
  const std::string blanks(kRowWidth, ' ');
  screen_.set_cursor(kSoftkeyUpperRow, 1);
  console::Print(screen_).text(blanks);
  screen_.set_cursor(kSoftkeyLowerRow, 1);
  console::Print(screen_).text(blanks);
  screen_.set_cursor(kSoftkeyLowerRow, 1);
}

// The count must fit a signed 16-bit number. `number_text` puts a blank in the sign's place, so 7
// shows after three blanks. The rest of the row is not cleared, which keeps the serial number and
// the rate.
void LoggingScreen::show_multiplier_count(int count) {
  screen_.set_cursor(kMultiplierRow, 1);
  console::Print(screen_)
      .text("SECTIONS WORKED:  ")
      .text(console::number_text(static_cast<int16_t>(count)));
}

void LoggingScreen::show_serial_number(int number) {
  // "NR " leaves five places for digits. The padding wipes the last digit when the number gets
  // shorter, as from 100 to 99; a number above 99999 would lose its last digits.
  std::string text = "NR " + std::to_string(number);
  text.resize(kSerialNumberLastColumn - kSerialNumberColumn + 1, ' ');
  put_text(kMultiplierRow, kSerialNumberColumn, kSerialNumberLastColumn, text);
}

void LoggingScreen::show_recent_entries(const InMemoryLog& log) {
  const int last = log.last();
  const int shown = kRecentEntriesLastRow - kRecentEntriesFirstRow + 1;
  screen_.normal_video();
  // With 20 entries, 10 to 20 go on rows 4 to 14. With 3 entries the loop starts at -7, skips
  // everything below 1, and puts entries 1 to 3 on rows 12 to 14.
  for (int i = last - shown + 1; i <= last; ++i) {
    if (i < 1) continue;
    screen_.set_cursor(kRecentEntriesLastRow - (last - i), 1);
    console::Print(screen_)
        .text(console::number_text(static_cast<int16_t>(i)))
        .text(std::string_view(log.line(i).text()).substr(0, contest::LogLine::kLength));
  }
}

void LoggingScreen::echo_call(std::string_view display_form, bool line_end) {
  screen_.set_cursor(kEchoRow, kEchoCallColumn);
  screen_.blinking_reverse_video();
  console::Print p(screen_);
  p.text(display_form);
  // The line end is written before normal video returns, as part of the same print statement.
  if (line_end) p.end();
  screen_.normal_video();
}

void LoggingScreen::echo_rst(std::string_view rst) {
  screen_.set_cursor(kEchoRow, kEchoRstColumn);
  screen_.blinking_reverse_video();
  console::Print(screen_).text(rst);
  screen_.normal_video();
}

void LoggingScreen::echo_exchange(std::string_view exchange) {
  screen_.set_cursor(kEchoRow, kEchoExchangeColumn);
  screen_.blinking_reverse_video();
  console::Print(screen_).text(exchange);
  screen_.normal_video();
}

// The caller continues the returned statement at column 1, in whatever colours are set at that
// moment.
console::Print LoggingScreen::at_message_row() {
  screen_.set_cursor(kMessageRow, 1);
  return console::Print(screen_);
}

// Only the characters of `text` are written; the tail of a longer earlier message stays until
// `clear_message`.
void LoggingScreen::message(std::string_view text) { at_message_row().text(text); }

void LoggingScreen::clear_message() { message(std::string(kMessageWidth, ' ')); }

void LoggingScreen::show_no_match() {
  screen_.set_cursor(kMessageRow, 1);
  screen_.blinking_normal_video();
  console::Print(screen_).text(kNoMatchLine);
  screen_.normal_video();
}

// Entry 5 shows as "( 5)", with the blank of the sign. The blanks after the bracket cover part of
// a longer earlier message.
void LoggingScreen::show_dupe(const contest::LogLine& earlier, int entry) {
  screen_.set_cursor(kMessageRow, 1);
  screen_.blinking_normal_video();
  console::Print(screen_)
      .text("DUPE DUPE AT ")
      .text(earlier.when())
      .text(" (")
      .text(console::number_text(static_cast<int16_t>(entry)))
      .text(")      ");
  screen_.normal_video();
  console::Print(screen_).text("\a\a\a\a");
}

int LoggingScreen::ask_number(console::Keyboard& keyboard, std::string_view question) {
  screen_.set_cursor(kMessageRow, 1);
  return console::input_integer(keyboard, screen_, question, /*question_mark=*/true);
}

// Relies on the cursor standing where the last key left it, which is why the aids' texts are
// written with `put_text`.
void LoggingScreen::echo_key(uint8_t c) {
  console::Print(screen_).text(std::string(1, static_cast<char>(c)));
}

void LoggingScreen::show_typing_window(const TypingWindow& window) {
  const std::string blanks(kRowWidth, ' ');
  // Each row is blanked before its text is written, so a line that became shorter leaves nothing
  // behind. The cursor is set last because these writes move it.
  for (int row = kTypingWindowFirstRow; row <= kEntryLineRow; ++row) {
    screen_.set_cursor(row, 1);
    console::Print(screen_).text(blanks);
    screen_.set_cursor(row, 1);
    console::Print(screen_).text(window.line_on_row(row));
  }
  cursor_to_entry_line(window.entry_column);
}

void LoggingScreen::cursor_to_entry_line(int column) { screen_.set_cursor(kEntryLineRow, column); }

// `last` is inclusive: from column 41 to 79 at most 39 characters are written. Nothing is padded,
// so callers that must wipe older text pass it already filled with blanks.
void LoggingScreen::put_text(int row, int column, int last, std::string_view text, bool reverse) {
  const int fg = screen_.foreground(), bg = screen_.background();
  if (reverse) {
    screen_.reverse_video();
  } else {
    screen_.normal_video();
  }
  for (std::size_t i = 0; i < text.size() && column + static_cast<int>(i) <= last; ++i)
    screen_.put_cell(row, column + static_cast<int>(i), static_cast<uint8_t>(text[i]));
  screen_.set_colour(fg, bg);
}

// The whole text goes down in normal video first, then the spans are written over it in reverse.
// `text` is not padded here, so it has to fill the row to cover what stood there.
void LoggingScreen::show_partial_calls(std::string_view text, const std::vector<Span>& reversed) {
  constexpr int kLast = console::Screen::kCols;
  put_text(kPartialCallsRow, 1, kLast, text);
  for (const Span& span : reversed) {
    // Spans outside the text are skipped, as `substr` throws for a start beyond the end. A span
    // that begins inside but runs past the end is cut.
    if (span.column < 1 || span.width < 1 ||
        static_cast<std::size_t>(span.column - 1) >= text.size())
      continue;
    put_text(kPartialCallsRow, span.column, kLast,
             text.substr(static_cast<std::size_t>(span.column - 1),
                         static_cast<std::size_t>(span.width)),
             /*reverse=*/true);
  }
  partial_calls_shown_ = true;
}

void LoggingScreen::clear_partial_calls() {
  if (!partial_calls_shown_) return;
  // An empty `history_` gives 80 blanks, so this one write serves both cases.
  put_text(kPartialCallsRow, 1, console::Screen::kCols, whole_row(history_));
  partial_calls_shown_ = false;
}

void LoggingScreen::show_history(std::string_view text) {
  // Kept even while calls cover the row, so that `clear_partial_calls` can bring it back.
  history_ = text;
  if (!partial_calls_shown_) put_text(kPartialCallsRow, 1, console::Screen::kCols, whole_row(text));
}

void LoggingScreen::clear_history() {
  if (history_.empty()) return;
  history_.clear();
  // While calls are shown the text is only forgotten, and the row turns blank when the calls go.
  if (!partial_calls_shown_) put_text(kPartialCallsRow, 1, console::Screen::kCols, whole_row(""));
}

void LoggingScreen::show_keyer(std::string_view text) {
  std::string shown(text.substr(0, std::min<std::size_t>(text.size(), kKeyerWidth)));
  // Padded so that a shorter state wipes a longer one.
  shown.resize(kKeyerWidth, ' ');
  put_text(kHeaderRow, kKeyerColumn, kRowWidth, shown);
}

void LoggingScreen::show_rate(std::string_view text) {
  put_text(kMultiplierRow, kRateColumn, kRowWidth, text);
}

void LoggingScreen::show_country(std::string_view text) {
  put_text(kCountryAndRigRow, kCountryColumn, kRigColumn - 1, text);
}

void LoggingScreen::show_rig(std::string_view text) {
  // Column 80 stays as the screen was cleared, as on the other rows.
  put_text(kCountryAndRigRow, kRigColumn, kRowWidth, text);
}

void LoggingScreen::warning_tone() { screen_.sound_tone(); }

// The whole row blanked, the cursor left where it was: the edit line's
// erase to the end of the line from column 1.
void LoggingScreen::erase_edit_line() {
  for (int col = 1; col <= console::Screen::kCols; ++col) screen_.put_cell(kEditLineRow, col, ' ');
}

std::string LoggingScreen::edit_on_edit_line(console::Keyboard& keyboard, std::string_view line,
                                             const TypingWindow& window) {
  erase_edit_line();
  screen_.set_cursor(kEditLineRow, 1);
  const std::string edited = keyboard.read_line(line, /*home_to_start=*/true);
  // A line longer than the row ran on over the typing window below.
  if (edited.size() >= console::Screen::kCols) show_typing_window(window);
  // Comes after the redraw because row 20 is also the typing window's first row and would
  // otherwise show its text again.
  erase_edit_line();
  return edited;
}

}  // namespace logger
