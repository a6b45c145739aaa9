// The data files of the operating aids (a master call list, a country file):
// read whole at start-up, before the terminal is taken, from a path the
// operator gave on the command line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/ascii.h"

namespace aids {

// Larger files are refused: the whole file is held in memory (with an index
// several times its size for a master list), and a wrong, huge file must
// not hang the start-up. The real files are well under a megabyte.
inline constexpr std::size_t kMaxDataFileBytes = 16u << 20;

// The characters of a call sign: A-Z, 0-9 and '/'.
inline bool is_call_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/';
}

// `s` without the blanks, tabs and CR (of a CR LF line end) around it.
inline std::string_view trimmed(std::string_view s) { return console::trimmed(s, " \t\r"); }

// The bytes of the file at `path`, or nothing with `error` set to a one-line
// message naming the file and the reason ("cannot read X: No such file or
// directory").
std::optional<std::string> read_data_file(const std::string& path, std::string& error);

// A line of a data file that was left out, and why.
struct LineProblem {
  int line = 0;  // 1-based
  std::string what;
};

// The lines left out of one file: the first few in full, and how many in
// all.
class LineProblems {
 public:
  static constexpr std::size_t kKept = 10;
  void add(int line, std::string what);
  bool empty() const { return count_ == 0; }
  std::size_t count() const { return count_; }
  const std::vector<LineProblem>& first() const { return first_; }
  // "NAME line N: what" for the first one, with "(and K more)" when there
  // are others; "" when there are none.
  std::string summary(const std::string& name) const;

 private:
  std::vector<LineProblem> first_;
  std::size_t count_ = 0;
};

}  // namespace aids
