#include "logger/entry/entry_line.h"

#include <string>

#include "logger/logger.h"

namespace logger {
namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kEnter = 13;

}  // namespace

bool type_key(Logger& lg, uint8_t c) {
  WordState& word = lg.word;

  // Echoed as typed: a lower-case letter stays lower case on the screen.
  lg.screen.echo_key(c);
  if (lg.window.add(static_cast<char>(c))) lg.screen.show_typing_window(lg.window);

  if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 32);
  word.text.push_back(static_cast<char>(c));
  ++word.length;

  // After a slash, characters only lengthen the word.
  if (word.slash && c != ' ') return false;
  if (c >= '0' && c <= '9') {
    ++word.digits;
    if (word.first_class == 0) word.first_class = 1;
    return false;
  }
  if (c >= 'A' && c <= 'Z') {
    ++word.letters;
    if (word.first_class == 0) word.first_class = -1;
    return false;
  }
  if (c == '/') {
    word.slash = true;
    return false;
  }
  if (c == ':') {
    word.colon = true;
    return false;
  }
  if (c != ' ') return false;

  --word.length;
  word.text.resize(word.length);
  return true;
}

Handover read_keys(Logger& lg) {
  for (;;) {
    const uint8_t c = lg.con.keyboard.read_key();
    if (c == kBackspace) continue;
    if (c == kEscape) return Handover::kEscape;
    if (c == kEnter) return Handover::kEnter;
    if (type_key(lg, c)) return Handover::kBlank;
  }
}

}  // namespace logger
