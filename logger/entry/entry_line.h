// The entry line editor: keys read one at a time, echoed into the typing
// window (rows 20-23), counted into the word state.
#pragma once

#include <cstdint>
#include <functional>

#include "logger/entry/entry_state.h"

namespace console {
class Keyboard;
}

namespace logger {

class LoggingScreen;

// How reading keys ended.
enum class Handover { kBlank, kEnter, kEscape };

// Called with the word after each key that lengthened it (not after the
// blank that ends it).
using WordTyped = std::function<void(const WordState& word)>;

// Reads keys until a blank (the word is then complete), Enter or Escape.
// Backspace is read and ignored. Neither Enter nor Escape is echoed.
Handover read_keys(console::Keyboard& keyboard, WordState& word, TypingWindow& window,
                   LoggingScreen& screen, const WordTyped& typed = {});

// Feeds one key (not Backspace, Escape or Enter) to the editor: echo at the
// cursor, the typing window line (with the line break at column 70), the
// word state. Returns true when the key was the blank that ends a word; the
// blank is then no longer part of the word text.
bool type_key(WordState& word, TypingWindow& window, LoggingScreen& screen, uint8_t c);

}  // namespace logger
