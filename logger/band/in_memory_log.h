// The in-memory log: the 40-character log line of each entry, by entry
// number, and the last entry number. The screens, the dupe check and the
// printouts read entries from it, never from the band log file.
#pragma once

#include <string>
#include <vector>

#include "contest/band_log.h"
#include "contest/log_line.h"

namespace logger {

// Log lines 1 to 2000 by entry number, and the last entry number.
class InMemoryLog {
 public:
  InMemoryLog() : lines_(contest::kMaxEntries + 1) {}
  const contest::LogLine& line(int n) const { return lines_[n]; }
  void set_line(int n, contest::LogLine line) { lines_[n] = std::move(line); }
  int last() const { return last_; }
  void set_last(int n) { last_ = n; }

 private:
  std::vector<contest::LogLine> lines_;  // position 0 unused
  int last_ = 0;
};

}  // namespace logger
