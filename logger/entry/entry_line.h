// The entry line editor: keys read one at a time, echoed into the typing
// window (rows 20-23), counted into the word state.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace logger {

struct Logger;

// The word typed since the last blank, Enter or command.
struct WordState {
  std::string text;  // as typed, a-z turned into capitals
  int length = 0;
  int letters = 0;      // A-Z before the first slash
  int digits = 0;       // 0-9 before the first slash
  int first_class = 0;  // 0 none, 1 digit first, -1 letter first
  bool slash = false;
  bool colon = false;  // ":" before the first slash
  void reset() { *this = WordState{}; }
  bool operator==(const WordState&) const = default;
};

// Five lines of at most 69 characters in a ring; the current line is on
// row 23, the three before it on rows 22, 21 and 20.
struct TypingWindow {
  static constexpr int kLineLength = 69;
  std::array<std::string, 5> lines;
  int current = 1;
  int entry_column = 1;  // always the current line's length + 1
  void reset() { *this = TypingWindow{}; }
};

// How reading keys ended.
enum class Handover { kBlank, kEnter, kEscape };

// Reads keys until a blank (the word is then complete in lg.word), Enter or
// Escape. Backspace is read and ignored. Neither Enter nor Escape is echoed.
Handover read_keys(Logger& lg);

// Feeds one key (not Backspace, Escape or Enter) to the editor: echo at the
// cursor, the typing window line (with the line break at column 70), the
// word state. Returns true when the key was the blank that ends a word; the
// blank is then no longer part of the word text.
bool type_key(Logger& lg, uint8_t c);

// Rows 20-23 drawn again from the ring, current line on row 23, and the
// cursor put back at row 23, entry column.
void redraw_typing_window(Logger& lg);

}  // namespace logger
