// Print layout: the one routine that lays print items out in lines for the
// screen (width 80), the printer (width 80) and text files (unlimited).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// Something print items can be written to.
class PrintTarget {
 public:
  virtual ~PrintTarget() = default;
  // Line width; 0 means unlimited (disk files): no fit check, no wrap.
  virtual int line_width() const = 0;
  // Current column counted from 0.
  virtual int column() const = 0;
  // One character, with the target's own character rules.
  virtual void put(uint8_t c) = 0;
  // A line end (CR on the screen, CR LF on the printer and in files).
  virtual void line_end() = 0;
};

// One write statement: items, each followed by nothing, a zone advance or a
// tab; end() writes the line end. A statement left without end() leaves the
// cursor (or printer or file column) where it is.
//
//   Print(screen).text("LAST ENTRY IN LOG: ").zone().number(n).end();
class Print {
 public:
  explicit Print(PrintTarget& target) : t_(target) {}

  Print& text(std::string_view s);  // fit check with its length, then the text
  Print& number(int16_t v);         // fit check with length + 1, form, one blank
  Print& number(float v);           // the same for a real number
  // Plain int and double arguments: an int is a 16-bit integer ("Overflow"
  // outside -32768..32767), a double a single-precision real.
  Print& number(int v);
  Print& number(double v);
  Print& zone();           // zone advance to the next 14-column zone
  Print& tab(int column);  // tab to column (1-based)
  void end();              // line end

 private:
  void fit(int n);
  Print& number_item(const std::string& form);  // a number's form and one blank
  PrintTarget& t_;
};

}  // namespace console
