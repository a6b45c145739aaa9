#include "console/screen.h"

#include <ostream>

#include "console/errors.h"

namespace console {

uint8_t attribute_of(int foreground, int background) {
  int blink = foreground >= 16 ? 128 : 0;
  return static_cast<uint8_t>(blink + 16 * (background % 8) + foreground % 16);
}

Screen::Screen() { clear(); }

void Screen::clear() {
  Cell blank{' ', attribute()};
  for (auto& row : cells_) row.fill(blank);
  row_ = 1;
  col_ = 1;
}

void Screen::set_cursor(int row, int col) {
  if (row < 1 || row > kRows || col < 1 || col > kCols) raise_error(Error::kIllegalFunctionCall);
  row_ = row;
  col_ = col;
}

void Screen::set_colour(int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    raise_error(Error::kIllegalFunctionCall);
  }
  fg_ = foreground;
  bg_ = background;
}

void Screen::write_char(uint8_t c) {
  switch (c) {
    case 13:
    case 10:
      new_line();
      return;
    case 7:
      sound_tone();
      return;
    case 12:
      clear();
      return;
    case 28:
      advance();
      return;
    case 29:
      // Left, back over the start of a row to the end of the row above;
      // the top left corner is a stop.
      if (col_ > 1) {
        --col_;
      } else if (row_ > 1) {
        --row_;
        col_ = kCols;
      }
      return;
    case 9:
      // At least one blank, then on to the next column of the form 8k + 1.
      do {
        put_glyph(' ');
      } while ((col_ - 1) % 8 != 0);
      return;
    default:
      put_glyph(c);
      return;
  }
}

void Screen::write(std::string_view s) {
  for (char c : s) write_char(static_cast<uint8_t>(c));
}

bool Screen::operator==(const Screen& other) const {
  return cells_ == other.cells_ && row_ == other.row_ && col_ == other.col_ && fg_ == other.fg_ &&
         bg_ == other.bg_ && half_block_ == other.half_block_;
}

std::string Screen::row_text(int row) const {
  std::string text(kCols, ' ');
  for (int c = 0; c < kCols; ++c) text[c] = static_cast<char>(cells_[row - 1][c].ch);
  return text;
}

std::string Screen::row_attributes(int row) const {
  std::string attrs(kCols, '\0');
  for (int c = 0; c < kCols; ++c) attrs[c] = static_cast<char>(cells_[row - 1][c].attr);
  return attrs;
}

void Screen::put_glyph(uint8_t c) {
  cells_[row_ - 1][col_ - 1] = Cell{c, attribute()};
  advance();
}

void Screen::new_line() {
  // Only rows 1-24 scroll; a line end on row 24 or 25 scrolls them and lands
  // on row 24, so row 25 is reached only by setting the cursor there.
  if (row_ >= kRows - 1) {
    for (int r = 0; r < kRows - 2; ++r) cells_[r] = cells_[r + 1];
    cells_[kRows - 2].fill(Cell{' ', attribute()});
    row_ = kRows - 1;
  } else {
    ++row_;
  }
  col_ = 1;
}

void Screen::advance() {
  if (col_ < kCols) {
    ++col_;
  } else {
    new_line();
  }
}

void PrintTo(const Screen& screen, std::ostream* os) {
  *os << "screen (cursor " << screen.cursor_row() << "," << screen.cursor_col() << ", colour "
      << screen.foreground() << " on " << screen.background() << ", tones " << screen.tones()
      << ")";
  const std::string blank(Screen::kCols, ' ');
  const std::string normal(Screen::kCols, static_cast<char>(kNormalVideo));
  for (int r = 1; r <= Screen::kRows; ++r) {
    std::string text = screen.row_text(r);
    std::string attrs = screen.row_attributes(r);
    if (text == blank && attrs == normal) continue;
    *os << "\n  " << (r < 10 ? " " : "") << r << " |";
    for (char c : text) {
      auto u = static_cast<unsigned char>(c);
      if (u >= 32 && u < 127) {
        *os << c;
      } else {
        *os << '.';  // control and PC graphics codes
      }
    }
    *os << "|";
    if (attrs != normal) {
      *os << " attrs";
      for (char a : attrs) *os << ' ' << static_cast<int>(static_cast<unsigned char>(a));
    }
  }
}

}  // namespace console
