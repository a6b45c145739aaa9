// The line editor: an edited line of up to 255 characters echoed at the
// cursor, wrapping over screen rows like any other screen write.
#include <algorithm>
#include <string>
#include <vector>

#include "console/errors.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace console {
namespace {

// The typed text and where its characters stand on the screen. The line
// starts at a column of one row and runs on over whole rows; the rows it
// covers are kept (not computed) because wrapping past row 24 scrolls the
// line upwards, and a line started on row 25 goes on at row 24.
class EditedLine {
 public:
  explicit EditedLine(Screen& screen)
      : screen_(screen), start_col_(screen.cursor_col()), rows_{screen.cursor_row()} {}

  const std::string& text() const { return text_; }
  int size() const { return static_cast<int>(text_.size()); }
  int cursor_column() const { return place(pos_).col; }

  // A typed character: inserted or written over the one at the cursor.
  // False (nothing changed) when the line is full.
  bool type(uint8_t c, bool insert) {
    int old = size();
    if (insert || pos_ == old) {
      if (old >= Keyboard::kLineLimit) return false;
      text_.insert(text_.begin() + pos_, static_cast<char>(c));
    } else {
      text_[pos_] = static_cast<char>(c);
    }
    ++pos_;
    make_room();
    draw(pos_ - 1, insert ? size() : pos_, old);
    return true;
  }

  void backspace() {
    if (pos_ == 0) return;
    --pos_;
    remove_at_cursor();
  }
  void remove() {
    if (pos_ < size()) remove_at_cursor();
  }
  void left() {
    if (pos_ > 0) --pos_;
    show_cursor();
  }
  void right() {
    if (pos_ < size()) ++pos_;
    show_cursor();
  }
  void to_start() {
    pos_ = 0;
    show_cursor();
  }
  void to_end() {
    pos_ = size();
    show_cursor();
  }
  void erase_to_end() {
    int old = size();
    text_.resize(pos_);
    draw(pos_, pos_, old);
  }
  void erase_all() {
    int old = size();
    text_.clear();
    pos_ = 0;
    draw(0, 0, old);
  }
  // Shows `initial` as the line's text with the cursor at its start.
  void preset(std::string_view initial) {
    text_ = std::string(initial.substr(0, Keyboard::kLineLimit));
    make_room();
    pos_ = 0;
    draw(0, size(), 0);
  }

 private:
  struct Place {
    int row, col;
  };

  int first_row_length() const { return Screen::kCols + 1 - start_col_; }
  int capacity() const {
    return first_row_length() + Screen::kCols * (static_cast<int>(rows_.size()) - 1);
  }

  Place place(int i) const {
    if (i < first_row_length()) return {rows_[0], start_col_ + i};
    int j = i - first_row_length();
    std::size_t k = std::min<std::size_t>(1 + j / Screen::kCols, rows_.size() - 1);
    return {rows_[k], 1 + j % Screen::kCols};
  }

  // Every character and the place after the last one need a cell. A new row
  // is taken the way the screen wraps: a step right from column 80 of the
  // last row, which scrolls rows 1-24 (and the line with them) from row 24
  // or 25.
  void make_room() {
    while (capacity() <= size()) {
      int last = rows_.back();
      screen_.set_cursor(std::max(last, 1), Screen::kCols);
      screen_.write_char(28);
      if (last >= Screen::kRows - 1) {
        for (int& r : rows_)
          if (r < Screen::kRows) --r;
      }
      rows_.push_back(screen_.cursor_row());
    }
  }

  // Redraws characters [from, to) and blanks the cells [size, old_size) that
  // the line no longer covers, then puts the cursor back.
  void draw(int from, int to, int old_size) {
    for (int i = from; i < to; ++i) put(i, static_cast<uint8_t>(text_[i]));
    for (int i = std::max(size(), from); i < old_size; ++i) put(i, ' ');
    show_cursor();
  }

  void remove_at_cursor() {
    int old = size();
    text_.erase(text_.begin() + pos_);
    draw(pos_, size(), old);
  }

  void put(int i, uint8_t c) {
    Place p = place(i);
    screen_.put_cell(p.row, p.col, c);
  }

  void show_cursor() {
    Place p = place(pos_);
    screen_.set_cursor(std::max(p.row, 1), p.col);
  }

  Screen& screen_;
  int start_col_;
  std::vector<int> rows_;
  std::string text_;
  int pos_ = 0;
};

}  // namespace

std::string Keyboard::read_line(std::string_view initial, bool home_to_start) {
  EditedLine line(screen_);
  if (!initial.empty()) line.preset(initial);
  using Code = Key::Code;
  for (;;) {
    Key key = next();
    Code code = key.code;
    if (code == Code::kChar) {
      switch (key.ch) {
        case 3:  // Ctrl-C
          code = Code::kBreak;
          break;
        case 8:
          line.backspace();
          continue;
        case 9: {
          // Blanks up to the next tab stop, each one typed on its own.
          int blanks = 8 - (line.cursor_column() - 1) % 8;
          for (int i = 0; i < blanks; ++i)
            if (!line.type(' ', insert_)) screen_.sound_tone();
          continue;
        }
        case 13:
          set_insert(false);
          return line.text();
        case 27:
          set_insert(false);
          line.erase_all();
          continue;
        case 14:  // Ctrl-N
          code = Code::kEnd;
          break;
        case 5:  // Ctrl-E
          code = Code::kCtrlEnd;
          break;
        case 18:  // Ctrl-R
          code = Code::kInsert;
          break;
        case 2:   // Ctrl-B
        case 6:   // Ctrl-F
        case 10:  // Ctrl-J
        case 11:  // Ctrl-K
        case 12:  // Ctrl-L
          screen_.sound_tone();
          continue;
        default:
          if (!line.type(key.ch, insert_)) screen_.sound_tone();
          continue;
      }
    }
    switch (code) {
      case Code::kBreak:
        // The break notice goes below the whole line, not into it.
        set_insert(false);
        line.to_end();
        raise_break();
      case Code::kLeft:
        set_insert(false);
        line.left();
        break;
      case Code::kRight:
        set_insert(false);
        line.right();
        break;
      case Code::kEnd:
        set_insert(false);
        line.to_end();
        break;
      case Code::kCtrlEnd:
        set_insert(false);
        line.erase_to_end();
        break;
      case Code::kHome:
        if (home_to_start) {
          line.to_start();
        } else {
          screen_.sound_tone();
        }
        break;
      case Code::kInsert:
        set_insert(!insert_);
        break;
      case Code::kDelete:
        line.remove();
        break;
      // Home, Ctrl-Home, up, down, Ctrl-arrows, empty function keys, and a
      // typed character that the PC character set lacks (it would be code
      // 0 in the answer), ...
      default:
        screen_.sound_tone();
        break;
    }
  }
}

}  // namespace console
