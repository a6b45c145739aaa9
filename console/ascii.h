// Upper case of the ASCII letters a to z alone. Texts are bytes of the PC
// character set: no locale may turn any other byte into another one, so
// the standard library's toupper is never used on them.
#pragma once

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

}  // namespace console
