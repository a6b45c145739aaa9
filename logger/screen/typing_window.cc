#include "logger/screen/typing_window.h"

#include <string>

namespace logger {
namespace {

// remainder(a, 5) for the ring of lines (a >= 0).
int ring(int a) { return a % 5; }

}  // namespace

bool TypingWindow::add(char c) {
  ++entry_column;
  lines[current].push_back(c);
  if (entry_column != kLineLength + 1) return false;

  // The current line has just reached 69 characters: look for its last
  // blank, which must stand after position 9 to be used.
  const std::string line = lines[current];
  int d = 1;
  int p = kLineLength;
  bool found = false;
  for (d = 1; d <= kLineLength; ++d) {
    p = kLineLength + 1 - d;
    if (p <= static_cast<int>(line.size()) && line[p - 1] == ' ') {
      found = true;
      break;
    }
  }
  if (!found || d > 60) {
    d = 1;
    p = kLineLength;
  }
  const int next = ring(current + 1);
  lines[next] = p < static_cast<int>(line.size()) ? line.substr(p) : std::string();
  entry_column = d;
  lines[current] = line.substr(0, p - 1);
  current = next;
  return true;
}

const std::string& TypingWindow::line_on_row(int row) const {
  return lines[ring(row + current + 2)];
}

}  // namespace logger
