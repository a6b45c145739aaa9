// The logging screen: the one screen of the logger while a band is worked,
// 25 rows of 80 columns on which every area has a fixed place. The steps of
// the logger write to it only through here, so each row, each column and
// each colour pair stands in this one file:
//
//   row  1      header line, reverse video; the CW keyer's state from
//               column 58
//   row  2      band line: band log file name, contest description
//   row  3      multiplier count; with --serials the serial number to
//               send (columns 31-38); the rate (columns 41-79)
//   rows 4-14   recent entries, the newest on row 14
//   row  15     check partial: the master list's calls holding what is
//               typed, those logged on the band in reverse video; the
//               call history's exchange of the call checked
//   row  16     the country of the call on the echo row (columns 1-40),
//               the rig's frequency and mode (columns 41-79)
//   row  17     echo row: call display form, RST value, exchange, blinking
//   row  18     message row: dupe warning, no-match line, prompts, results
//   row  19     separator line
//   rows 20-23  typing window, the entry line on row 23 (row 20 is also the
//               edit command's line)
//   rows 24-25  softkey labels, reverse video
//
// Every write in another colour pair ends with a return to normal video.
// Rows 15 and 16, and row 1 from column 58, are written only when an
// operating aid is on; those writes leave the cursor and the colour pair
// as they were, so they may come between two keys of a word.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/layout.h"
#include "contest/log_line.h"
#include "logger/band/in_memory_log.h"
#include "logger/screen/typing_window.h"

namespace console {
class Keyboard;
class Screen;
}  // namespace console

namespace logger {

// The label above one function key: two texts of 8 characters, the upper
// on row 24 and the lower on row 25, or for the lower one the mode or the
// time mode as the screen shows it.
struct SoftkeyLabel {
  enum class Lower { kText, kMode, kTimeMode };

  std::string_view upper = {};  // empty: the key has no label
  std::string_view lower = {};  // for kText
  Lower shows = Lower::kText;
};
// The labels of F1-F8, in key order.
using SoftkeyLabels = std::array<SoftkeyLabel, 8>;

class LoggingScreen {
 public:
  static constexpr int kHeaderRow = 1;
  static constexpr int kKeyerColumn = 58;
  static constexpr int kBandLineRow = 2;
  static constexpr int kMultiplierRow = 3;
  static constexpr int kSerialNumberColumn = 31;
  static constexpr int kSerialNumberLastColumn = 38;
  static constexpr int kRateColumn = 41;
  static constexpr int kRecentEntriesFirstRow = 4;
  static constexpr int kRecentEntriesLastRow = 14;
  static constexpr int kPartialCallsRow = 15;
  static constexpr int kCountryAndRigRow = 16;
  static constexpr int kCountryColumn = 1;
  static constexpr int kRigColumn = 41;
  static constexpr int kEchoRow = 17;
  static constexpr int kMessageRow = 18;
  static constexpr int kSeparatorRow = 19;
  static constexpr int kTypingWindowFirstRow = 20;
  static constexpr int kEntryLineRow = 23;
  static constexpr int kEditLineRow = 20;
  static constexpr int kSoftkeyUpperRow = 24;
  static constexpr int kSoftkeyLowerRow = 25;

  // `labels`: those of the function keys as the command table gives them
  // (none: rows 24 and 25 stay blank).
  explicit LoggingScreen(console::Screen& screen, const SoftkeyLabels& labels = {})
      : screen_(screen), labels_(labels) {}

  // The fixed parts, on a screen just cleared: the softkey labels,
  // the separator line, the header line and the band line (the band log
  // file name stands for the band). The cursor is left after the band line.
  void draw(std::string_view band_file, std::string_view description, std::string_view mode,
            bool manual_time);
  // The label that shows the mode (F2's), the one that shows the time mode
  // (F6's), redrawn.
  void show_mode(std::string_view mode);
  void show_time_mode(bool manual_time);
  // Rows 24 and 25 blanked, the cursor at row 25, column 1: the labels go
  // as the program stops.
  void blank_softkeys();

  // Row 3: "SECTIONS WORKED:  " and the count in signed form.
  void show_multiplier_count(int count);
  // Row 3 from column 41 (to 79): the rate text (as long as given).
  void show_rate(std::string_view text);
  // Row 3, columns 31-38: "NR " and the serial number to send for the
  // contact being typed; the cursor does not move.
  void show_serial_number(int number);
  // Rows 4-14: the last eleven entries of `log`, newest on row 14; rows
  // above the first entry keep what they showed.
  void show_recent_entries(const InMemoryLog& log);

  // Row 17, blinking: the call display form at column 10 (ending the line
  // when `line_end`), the RST value at 25, the exchange at 33.
  void echo_call(std::string_view display_form, bool line_end = false);
  void echo_rst(std::string_view rst);
  void echo_exchange(std::string_view exchange);

  // Row 18 from column 1: a message, or 40 blanks; or a write statement
  // there for a message of several items.
  void message(std::string_view text);
  void clear_message();
  console::Print at_message_row();
  // The dupe check's answers on row 18, blinking: the no-match line, or the
  // dupe warning with the earlier entry's date, time and number and four
  // bells.
  void show_no_match();
  void show_dupe(const contest::LogLine& earlier, int entry);
  // A whole number asked for on row 18 after `question` and "? ".
  int ask_number(console::Keyboard& keyboard, std::string_view question);

  // A typed key shown at the cursor (the entry line, or the answer to a
  // prompt on row 18), as typed.
  void echo_key(uint8_t c);
  // Rows 20-23 drawn from the typing window, and the cursor back at its
  // entry column on row 23.
  void show_typing_window(const TypingWindow& window);
  // The cursor on the entry line at `column`, where the next key shows.
  void cursor_to_entry_line(int column);

  // Row 15, 80 columns: `text`, and in reverse video the spans of it that
  // `reversed` names (the calls logged on the band).
  struct Span {
    int column = 0;  // 1-based
    int width = 0;
  };
  void show_partial_calls(std::string_view text, const std::vector<Span>& reversed);
  // Row 15 without the calls: the call history's text again, or blank;
  // nothing is written when it shows no calls.
  void clear_partial_calls();
  // Row 15 from column 1: the call history's text for the call checked
  // (cut at column 80). The calls of check partial take the row while a
  // call is typed, and give it back to this text.
  void show_history(std::string_view text);
  // Row 15 blank again, unless it shows calls; nothing is written when no
  // history text is shown.
  void clear_history();
  // Row 1 from column 58 to 79: the CW keyer's state, in normal video.
  void show_keyer(std::string_view text);
  // Row 16: the country text from column 1, the rig text from column 41
  // (each as long as given, within its half of the row).
  void show_country(std::string_view text);
  void show_rig(std::string_view text);
  // The warning tone, once.
  void warning_tone();

  // `line` edited in place on row 20 by the console's line editor (Enter
  // ends); row 20 is blank again afterwards, and the typing window drawn
  // again when the edited line ran on over it. Returns the edited text.
  std::string edit_on_edit_line(console::Keyboard& keyboard, std::string_view line,
                                const TypingWindow& window);

 private:
  void draw_softkey_label(int k, std::string_view upper, std::string_view lower);
  // Each label whose lower text is of kind `shows` drawn with `lower`.
  void draw_softkey_labels(SoftkeyLabel::Lower shows, std::string_view lower);
  void erase_edit_line();
  // `text` from `column` of `row` (cut at column `last`), in normal or
  // reverse video; the cursor does not move and the colour pair is put
  // back.
  void put_text(int row, int column, int last, std::string_view text, bool reverse = false);

  console::Screen& screen_;
  const SoftkeyLabels labels_;
  bool partial_calls_shown_ = false;  // row 15 holds calls
  std::string history_;               // row 15's history text, when no calls
};

}  // namespace logger
