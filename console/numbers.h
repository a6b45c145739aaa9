// Written number forms and the number reader shared by keyboard value input
// and text-file value reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// The signed form: a sign position (blank or "-") then the digits.
// number_text(5) == " 5", number_text(-12) == "-12", number_text(0) == " 0".
std::string number_text(int16_t value);

// Single-precision reals: at most 7 significant digits (an 8th digit of 5 or
// more rounds up), trailing zeros dropped, plain form (" .5", " 1234567") or
// exponent form (" 1.234568E+07", " 1.2E-07").
std::string number_text(float value);

// Plain int and double arguments: an int is a 16-bit integer ("Overflow"
// outside -32768..32767), a double a single-precision real.
std::string number_text(int value);
std::string number_text(double value);

// Result of scanning a number from a text.
struct NumberScan {
  double value = 0;       // 0 when no digits were found
  std::size_t end = 0;    // index of the first character not taken
  bool overflow = false;  // too large for a single-precision real
};

// Scans a number starting at `start`: an optional sign, digits with an
// optional point, an optional exponent (E or D, optional sign, digits), or
// &H hex / &O or & octal. With `blanks_inside` (keyboard input) blanks
// between the characters of a number are skipped ("1 0" is ten); without it
// (file reads) a blank ends the number. The scan stops at the first
// character that cannot continue the number.
NumberScan scan_number(std::string_view text, std::size_t start, bool blanks_inside);

// Rounds to the nearest integer, halves away from zero; nullopt when the
// result lies outside -32768..32767.
std::optional<int16_t> to_integer(double value);

}  // namespace console
