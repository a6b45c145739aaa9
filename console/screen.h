// The screen model: 25 rows of 80 cells, a cursor, a colour pair, and the
// console's write rules. The terminal backend only draws this model.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "console/layout.h"

namespace console {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

// Attributes of the colour pairs the programs use.
inline constexpr uint8_t kNormalVideo = 7;             // 7 on 0
inline constexpr uint8_t kReverseVideo = 112;          // 0 on 7
inline constexpr uint8_t kBlinkingReverseVideo = 240;  // 16 on 7
inline constexpr uint8_t kBlinkingNormalVideo = 135;   // 23 on 0

// 128 if blinking (foreground 16 or more) + 16 * (background mod 8) +
// foreground mod 16.
uint8_t attribute_of(int foreground, int background);

class Screen : public PrintTarget {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  Screen();  // start console: cleared, cursor 1,1, colour pair 7 on 0

  void clear();                                     // blanks in the current pair; cursor 1,1
  void set_cursor(int row, int col);                // "Illegal function call" out of range
  void set_colour(int foreground, int background);  // fg 0-31, bg 0-15
  // The colour pairs the programs use, by name.
  void normal_video() { set_colour(7, 0); }
  void reverse_video() { set_colour(0, 7); }
  void blinking_reverse_video() { set_colour(16, 7); }
  void blinking_normal_video() { set_colour(23, 0); }

  // Writes one character with the rules of the console (line end on 13 and
  // 10, bell on 7, clear on 12, cursor moves on 28 and 29, tab on 9, any
  // other code its glyph), wrapping at column 80 and scrolling rows 1-24.
  void write_char(uint8_t c);
  void write(std::string_view s);  // write_char for each byte, no fit check

  // Puts the glyph of `c` (any code, control codes too) into one cell in the
  // current colour pair; the cursor does not move and nothing scrolls. The
  // line editor redraws and the function-key definition blanks row 25 with
  // it. Positions off the screen are ignored.
  void put_cell(int row, int col, uint8_t c) {
    if (row >= 1 && row <= kRows && col >= 1 && col <= kCols)
      cells_[row - 1][col - 1] = Cell{c, attribute()};
  }

  int cursor_row() const { return row_; }
  int cursor_col() const { return col_; }
  int foreground() const { return fg_; }
  int background() const { return bg_; }
  uint8_t attribute() const { return attribute_of(fg_, bg_); }

  const Cell& at(int row, int col) const { return cells_[row - 1][col - 1]; }
  // The 80 characters of a row.
  std::string row_text(int row) const;
  // The 80 attribute bytes of a row.
  std::string row_attributes(int row) const;

  // Bell and warning tones sounded so far; the display sounds new ones.
  int tones() const { return tones_; }
  void sound_tone() { ++tones_; }

  // Cursor shape: a half block while the line editor's insert flag is on.
  bool half_block_cursor() const { return half_block_; }
  void set_half_block_cursor(bool on) { half_block_ = on; }

  // PrintTarget: width 80, column = cursor column - 1, line end = CR.
  int line_width() const override { return kCols; }
  int column() const override { return col_ - 1; }
  void put(uint8_t c) override { write_char(c); }
  void line_end() override { write_char(13); }

  // What is shown: cells, cursor, colour pair and cursor shape. The tone
  // count is history, not screen content, and is left out.
  bool operator==(const Screen& other) const;

 private:
  void new_line();            // to column 1 of the next row, scrolling rows 1-24
  void advance();             // cursor one column right with the wrap
  void put_glyph(uint8_t c);  // the glyph at the cursor, then advance()

  std::array<std::array<Cell, kCols>, kRows> cells_{};
  int row_ = 1, col_ = 1;
  int fg_ = 7, bg_ = 0;
  int tones_ = 0;
  bool half_block_ = false;
};

// Readable form of a screen for test failures: cursor, colour pair and the
// rows that are not blank, with their attribute bytes where any differ from
// normal video.
void PrintTo(const Screen& screen, std::ostream* os);

}  // namespace console
