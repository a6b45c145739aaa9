// What the entry steps work on between two keys: the word being typed, the
// typing window, the contact gathered from the words typed so far, and
// whether Enter asked for a commit.
#pragma once

#include <cstdint>
#include <string>

#include "logger/screen/typing_window.h"

namespace logger {

// The word typed since the last blank, Enter or command.
struct WordState {
  std::string text;  // as typed, a-z turned into capitals
  int length = 0;
  int letters = 0;      // A-Z before the first slash
  int digits = 0;       // 0-9 before the first slash
  int first_class = 0;  // 0 none, 1 digit first, -1 letter first
  bool slash = false;
  bool colon = false;  // ":" before the first slash
  // Counts a typed key into the word (a-z as capitals), as the entry line
  // editor does. Returns true for the blank that ends the word, which is not
  // part of its text.
  bool add(uint8_t c);
  void reset() { *this = WordState{}; }
  bool operator==(const WordState&) const = default;
};

// The contact being gathered from the typed words; kept after a commit,
// until a new word of each kind overwrites its part.
struct CurrentContact {
  std::string prefix;    // 4 characters once a call was split
  std::string suffix;    // 3 to 7 characters
  std::string exchange;  // 4 characters
  std::string rst;       // the word padded to 4 characters
  std::string time;      // HH:MM: the manual time typed, or the last AUTO stamp
};

struct EntryState {
  WordState word;
  TypingWindow window;
  CurrentContact contact;
  bool commit_request = false;  // set by Enter, taken by the main loop
};

}  // namespace logger
