// The entry line editor: keys read one at a time, echoed into the typing
// window (rows 20-23), counted into the word state.
#pragma once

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

}  // namespace logger
