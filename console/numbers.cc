#include "console/numbers.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "console/ascii.h"
#include "console/errors.h"

namespace console {

std::string number_text(int16_t value) {
  int v = value;  // -32768 has no 16-bit negation
  std::string text = v < 0 ? "-" : " ";
  text += std::to_string(v < 0 ? -v : v);
  return text;
}

std::string number_text(int value) {
  if (value < -32768 || value > 32767) raise_error(Error::kOverflow);
  return number_text(static_cast<int16_t>(value));
}

namespace {

// Beyond this a double does not round to a finite float: FLT_MAX plus half
// its last place (a tie rounds away, FLT_MAX's last bit being 1).
bool beyond_single(double value) {
  return std::fabs(value) >= static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
}

}  // namespace

std::string number_text(double value) {
  if (beyond_single(value)) raise_error(Error::kOverflow);
  return number_text(static_cast<float>(value));
}

namespace {

constexpr int kSignificant = 7;

// The significant digits of |value| rounded to 7 (an 8th digit of 5 or more
// rounds up) with trailing zeros dropped, and the power of ten of the first.
struct Digits {
  std::string digits;
  int exponent = 0;
};

Digits significant_digits(float value) {
  // A float widened to double keeps its value, and the C library prints the
  // exact binary value in decimal: every float has fewer than 160
  // significant decimal digits, so nothing is rounded here.
  char buf[200];
  std::snprintf(buf, sizeof buf, "%.160e", std::fabs(static_cast<double>(value)));
  std::string all;
  all += buf[0];
  const char* p = buf + 2;  // skip the first digit and the point
  while (*p != 'e') all += *p++;
  int exponent = std::atoi(p + 1);

  std::string digits = all.substr(0, kSignificant);
  if (all[kSignificant] >= '5') {
    int i = kSignificant - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), '1');  // 9999999.5 becomes 10000000
      digits.pop_back();
      ++exponent;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return {digits, exponent};
}

}  // namespace

std::string number_text(float value) {
  if (std::isnan(value) || value == 0) return " 0";
  if (std::isinf(value)) value = std::copysign(FLT_MAX, value);

  std::string text = value < 0 ? "-" : " ";
  Digits d = significant_digits(value);
  int n = static_cast<int>(d.digits.size());
  int last = d.exponent - n + 1;  // power of ten of the last digit

  if (last >= -7 && n + last <= 7) {
    if (d.exponent >= 0) {
      int whole = d.exponent + 1;
      if (n <= whole) {
        text += d.digits;
        text.append(whole - n, '0');
      } else {
        text += d.digits.substr(0, whole);
        text += '.';
        text += d.digits.substr(whole);
      }
    } else {
      text += '.';
      text.append(-d.exponent - 1, '0');
      text += d.digits;
    }
    return text;
  }

  text += d.digits[0];
  if (n > 1) {
    text += '.';
    text += d.digits.substr(1);
  }
  char exp[16];
  std::snprintf(exp, sizeof exp, "E%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
  return text + exp;
}

namespace {

// Walks a text for the number scanner, skipping blanks between the
// characters of a number when asked; `end` stays after the last character
// taken, so blanks after a number are not part of it.
class Cursor {
 public:
  Cursor(std::string_view text, std::size_t start, bool blanks_inside)
      : text_(text), end_(start), blanks_(blanks_inside) {}

  // The next character that could continue the number (0 at the end).
  char peek() const {
    std::size_t i = next_index();
    return i < text_.size() ? text_[i] : '\0';
  }
  char upper() const { return ascii_upper(peek()); }
  void take() { end_ = next_index() + 1; }
  std::size_t end() const { return end_; }

 private:
  std::size_t next_index() const {
    std::size_t i = end_;
    if (blanks_) {
      while (i < text_.size() && text_[i] == ' ') ++i;
    }
    return i;
  }
  std::string_view text_;
  std::size_t end_;
  bool blanks_;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int digit_value(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  return v < base ? v : -1;
}

// &H and &O constants are 16-bit words as on the PC: &HFFFF is -1, and
// more than 16 bits is an overflow.
void scan_radix(Cursor& cur, NumberScan& scan) {
  cur.take();  // &
  int base = 8;
  if (cur.upper() == 'H') {
    base = 16;
    cur.take();
  } else if (cur.upper() == 'O') {
    cur.take();
  }
  long word = 0;
  for (int v; (v = digit_value(cur.peek(), base)) >= 0; cur.take()) {
    word = word * base + v;
    if (word > 0xFFFF) {
      scan.overflow = true;
      word &= 0xFFFF;
    }
  }
  scan.value = static_cast<double>(word >= 0x8000 ? word - 0x10000 : word);
}

void scan_decimal(Cursor& cur, NumberScan& scan) {
  std::string number;  // digits, point and exponent in the C library's form
  bool digits = false;
  while (is_digit(cur.peek())) {
    number += cur.peek();
    digits = true;
    cur.take();
  }
  if (cur.peek() == '.') {
    number += '.';
    cur.take();
    while (is_digit(cur.peek())) {
      number += cur.peek();
      digits = true;
      cur.take();
    }
  }
  if (!digits) return;  // value 0
  if (cur.upper() == 'E' || cur.upper() == 'D') {
    cur.take();
    number += 'e';
    if (cur.peek() == '+' || cur.peek() == '-') {
      number += cur.peek();
      cur.take();
    }
    bool exp_digits = false;
    while (is_digit(cur.peek())) {
      number += cur.peek();
      exp_digits = true;
      cur.take();
    }
    if (!exp_digits) number += '0';
  }
  scan.value = std::strtod(number.c_str(), nullptr);
  if (beyond_single(scan.value)) scan.overflow = true;
}

}  // namespace

NumberScan scan_number(std::string_view text, std::size_t start, bool blanks_inside) {
  NumberScan scan;
  Cursor cur(text, start, blanks_inside);
  bool negative = false;
  if (cur.peek() == '+' || cur.peek() == '-') {
    negative = cur.peek() == '-';
    cur.take();
  }
  if (cur.peek() == '&') {
    scan_radix(cur, scan);
  } else {
    scan_decimal(cur, scan);
  }
  if (negative && scan.value != 0) scan.value = -scan.value;
  scan.end = cur.end();
  return scan;
}

std::optional<int16_t> to_integer(double value) {
  if (std::isnan(value)) return std::nullopt;
  double r = std::round(value);  // halves away from zero
  if (r < -32768 || r > 32767) return std::nullopt;
  return static_cast<int16_t>(r);
}

}  // namespace console
