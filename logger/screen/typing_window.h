// The typing window, rows 20 to 23 of the logging screen: what the operator
// has typed, in five lines of at most 69 characters kept in a ring. The
// current line shows on row 23, the entry line, and the three before it in
// the ring on rows 22, 21 and 20; the fifth is the one the next line break
// overwrites.
#pragma once

#include <array>
#include <string>

namespace logger {

struct TypingWindow {
  static constexpr int kLineLength = 69;

  std::array<std::string, 5> lines;
  int current = 1;
  int entry_column = 1;  // always the current line's length + 1

  // Empty lines, line 1 current, entry column 1: the window at the start-up.
  void reset() { *this = TypingWindow{}; }

  // Adds a typed character (echoed at the entry column) to the current
  // line. When the line is full it breaks: the word being typed, after the
  // line's last blank, moves whole to the next line of the ring, unless no
  // blank stands after position 9; then the line is cut at 68 and the
  // character just typed stays off the window. Returns true when the line
  // broke, so the window must be drawn again.
  bool add(char c);

  // The line shown on `row` (20 to 23).
  const std::string& line_on_row(int row) const;
};

}  // namespace logger
