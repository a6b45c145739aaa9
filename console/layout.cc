#include "console/layout.h"

#include <string>

#include "console/numbers.h"

namespace console {

namespace {

constexpr int kZoneWidth = 14;

void put_text(PrintTarget& t, std::string_view s) {
  for (char c : s) t.put(static_cast<uint8_t>(c));
}

}  // namespace

// An item that would not fit on the rest of the line starts a new one,
// unless the line is still empty (an over-long item then just wraps).
void Print::fit(int n) {
  int w = t_.line_width();
  if (w == 0) return;
  int col = t_.column();
  if (col != 0 && (n >= 256 || col > w || n > w - col)) t_.line_end();
}

Print& Print::text(std::string_view s) {
  fit(static_cast<int>(s.size()));
  put_text(t_, s);
  return *this;
}

Print& Print::number_item(const std::string& form) {
  fit(static_cast<int>(form.size()) + 1);
  put_text(t_, form);
  t_.put(' ');
  return *this;
}

Print& Print::number(int16_t v) { return number_item(number_text(v)); }
Print& Print::number(float v) { return number_item(number_text(v)); }
Print& Print::number(int v) { return number_item(number_text(v)); }
Print& Print::number(double v) { return number_item(number_text(v)); }

Print& Print::zone() {
  int w = t_.line_width();
  int col = t_.column();
  int p = kZoneWidth - col % kZoneWidth;
  if (w == 0 || p + kZoneWidth <= w - col) {
    for (int i = 0; i < p; ++i) t_.put(' ');
  } else {
    t_.line_end();
  }
  return *this;
}

Print& Print::tab(int column) {
  int w = t_.line_width();
  int target = column < 1 ? 0 : column - 1;
  if (w != 0) target %= w;
  if (target < t_.column()) t_.line_end();
  for (int col = t_.column(); col < target; ++col) t_.put(' ');
  return *this;
}

void Print::end() { t_.line_end(); }

}  // namespace console
