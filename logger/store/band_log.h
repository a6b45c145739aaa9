// The in-memory log of 40-character log lines, and the load that fills it
// from the band log file.
#pragma once

#include <string>
#include <vector>

#include "contest/band_log.h"
#include "contest/log_line.h"

namespace logger {

struct Logger;

inline constexpr int kBandLogFileNumber = 1;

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

// The load: reads the entries of the open band log file up to its
// end-of-log marker, filling the in-memory log, the sorted call index and
// the worked exchanges table, and leaving the current contact's call and
// exchange at those of the last entry.
void load_band_log(Logger& lg);

}  // namespace logger
