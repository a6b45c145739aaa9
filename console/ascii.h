// Byte rules for texts: upper case of the ASCII letters a to z alone, and
// the trim of padding bytes. Texts are bytes of the PC character set: no
// locale may turn any other byte into another one, so the standard
// library's toupper and isspace are never used on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

constexpr char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr uint8_t ascii_upper(uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

inline std::string ascii_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_upper(c);
  return out;
}

// `s` without the bytes of `padding` at its end.
constexpr std::string_view trimmed_end(std::string_view s, std::string_view padding = " ") {
  const std::size_t last = s.find_last_not_of(padding);
  return last == std::string_view::npos ? std::string_view() : s.substr(0, last + 1);
}

// `s` without the bytes of `padding` at its start and its end: blanks
// unless told otherwise.
constexpr std::string_view trimmed(std::string_view s, std::string_view padding = " ") {
  const std::size_t first = s.find_first_not_of(padding);
  return first == std::string_view::npos ? std::string_view()
                                         : trimmed_end(s.substr(first), padding);
}

}  // namespace console
