// Bytes of the contest files as the programs write them, for end-to-end
// tests that prepare a contest directory and check its files afterwards.
#pragma once

#include <string>

namespace e2e {

// `s` cut or padded with blanks to `n` characters.
inline std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// File bytes filled with zero bytes to whole 128-byte blocks.
inline std::string blocks(std::string bytes) {
  bytes.resize((bytes.size() + 127) / 128 * 128, '\0');
  return bytes;
}

// A 55-byte entry record as the commit writes it: RST 599 and the operator
// field empty unless given.
inline std::string band_log_record(const std::string& prefix, const std::string& suffix,
                                   const std::string& exchange, const std::string& date,
                                   const std::string& time, const std::string& mode = "PH",
                                   const std::string& op = "") {
  return " " + pad(prefix, 4) + pad(suffix, 7) + pad(exchange, 4) + "599" + pad(mode, 2) +
         pad(date, 8) + pad(time, 5) + std::string(6, ' ') + pad(op, 13) + "\r\n";
}

// The end-of-log marker the commit writes after `entry`: its copy with
// code 25 in the status byte.
inline std::string marker_of(std::string entry) {
  entry[0] = '\x19';
  return entry;
}

}  // namespace e2e
