/*
 * Turns keys into a growing word: read_keys sorts out the control keys, type_key echoes the others
 * and adds them to the typing window, and WordState::add keeps the counts that parsing classifies
 * by. Nothing here resets the word, so reading can resume after Escape with the same text.
 */
#include "logger/entry/entry_line.h"

#include "console/ascii.h"
#include "console/keyboard.h"
#include "logger/screen/logging_screen.h"

namespace logger {
namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kEnter = 13;

}  // namespace

bool WordState::add(uint8_t c) {
  c = console::ascii_upper(c);
  text.push_back(static_cast<char>(c));
  ++length;

  // After a slash, characters only lengthen the word.
  if (slash && c != ' ') return false;
  if (c >= '0' && c <= '9') {
    ++digits;
    if (first_class == 0) first_class = 1;
    return false;
  }
  if (c >= 'A' && c <= 'Z') {
    ++letters;
    if (first_class == 0) first_class = -1;
    return false;
  }
  if (c == '/') {
    slash = true;
    return false;
  }
  if (c == ':') {
    colon = true;
    return false;
  }
  if (c != ' ') return false;

  // The ending blank was already appended and counted above. For "K2AB " the length goes from 5
  // back to 4 and the text is cut to match.
  --length;
  text.resize(length);
  return true;
}

bool type_key(WordState& word, TypingWindow& window, LoggingScreen& screen, uint8_t c) {
  // Echoed as typed: a lower-case letter stays lower case on the screen.
  screen.echo_key(c);
  if (window.add(static_cast<char>(c))) screen.show_typing_window(window);
  return word.add(c);
}

Handover read_keys(console::Keyboard& keyboard, WordState& word, TypingWindow& window,
                   LoggingScreen& screen, const WordTyped& typed) {
  for (;;) {
    const uint8_t c = keyboard.read_key();
    if (c == kBackspace) continue;
    if (c == kEscape) return Handover::kEscape;
    if (c == kEnter) return Handover::kEnter;
    if (type_key(word, window, screen, c)) return Handover::kBlank;
    // The callback is empty by default, and calling an empty std::function throws.
    if (typed) typed(word);
  }
}

}  // namespace logger
