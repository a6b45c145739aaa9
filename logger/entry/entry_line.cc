#include "logger/entry/entry_line.h"

#include <string>

#include "console/ascii.h"
#include "logger/logger.h"

namespace logger {
namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kEnter = 13;

// remainder(a, 5) for the ring of typing window lines (a >= 0).
int ring(int a) { return a % 5; }

// The current line has just reached 69 characters. The word being typed
// (everything after the last blank) moves whole to the next ring line,
// unless there is no blank after position 9: then the line is cut at 68 and
// the character just typed stays only in the word.
void break_line(Logger& lg) {
  TypingWindow& w = lg.window;
  const std::string line = w.lines[w.current];
  int d = 1;
  int p = 69;
  bool found = false;
  for (d = 1; d <= TypingWindow::kLineLength; ++d) {
    p = 70 - d;
    if (p <= static_cast<int>(line.size()) && line[p - 1] == ' ') {
      found = true;
      break;
    }
  }
  if (!found || d > 60) {
    d = 1;
    p = 69;
  }
  const int next = ring(w.current + 1);
  w.lines[next] = p < static_cast<int>(line.size()) ? line.substr(p) : std::string();
  w.entry_column = d;
  w.lines[w.current] = line.substr(0, p - 1);
  w.current = next;
  redraw_typing_window(lg);
}

}  // namespace

void redraw_typing_window(Logger& lg) {
  console::Screen& screen = lg.con.screen;
  static const std::string kBlankRow(79, ' ');
  for (int row = 20; row <= 23; ++row) {
    screen.set_cursor(row, 1);
    lg.con.print().text(kBlankRow);
    screen.set_cursor(row, 1);
    lg.con.print().text(lg.window.lines[ring(row + lg.window.current + 2)]);
  }
  screen.set_cursor(23, lg.window.entry_column);
}

bool type_key(Logger& lg, uint8_t c) {
  TypingWindow& w = lg.window;
  WordState& word = lg.word;

  // Echoed as typed: a lower-case letter stays lower case on the screen.
  lg.con.print().text(std::string(1, static_cast<char>(c)));
  ++w.entry_column;
  w.lines[w.current].push_back(static_cast<char>(c));
  if (w.entry_column == 70) break_line(lg);

  c = console::ascii_upper(c);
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
