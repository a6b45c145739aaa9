// The band log file (55-byte records, the end-of-log marker) and the
// in-memory log of 40-character log lines.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace console {
class Files;
}

namespace logger {

struct Logger;

inline constexpr int kRecordLength = 55;
inline constexpr int kMaxEntries = 2000;
inline constexpr uint8_t kEndOfLogMarker = 25;
inline constexpr int kBandLogFileNumber = 1;

// The ten record fields, in order (numbered 1 to 10 in the file layer).
enum Field : int {
  kStatusField = 1,
  kPrefixField,
  kSuffixField,
  kExchangeField,
  kRstField,
  kModeField,
  kDateField,
  kTimeField,
  kNinthField,
  kOperatorField,
};
inline constexpr std::array<int, 10> kFieldWidths = {1, 4, 7, 4, 3, 2, 8, 5, 6, 15};

// Lays the ten fields over the record buffer of file `number`.
void define_band_log_fields(console::Files& files, int number = kBandLogFileNumber);

// The 40-character log line from the fields as they stand in the buffer.
std::string build_log_line(const console::Files& files, int number = kBandLogFileNumber);

// Log lines 1 to 2000 by entry number, and the last entry number.
class InMemoryLog {
 public:
  InMemoryLog() : lines_(kMaxEntries + 1) {}
  const std::string& line(int n) const { return lines_[n]; }
  void set_line(int n, std::string line) { lines_[n] = std::move(line); }
  int last() const { return last_; }
  void set_last(int n) { last_ = n; }

 private:
  std::vector<std::string> lines_;  // position 0 unused
  int last_ = 0;
};

// Reads records 1 to 2000 of the open band log file `number` up to the
// end-of-log marker, calling `entry(r)` with record r in the buffer. Only
// the status byte tells the marker: any other byte makes the record an
// entry. Without a marker the log ends with the last record whose status
// byte the file holds (a record cut short reads as zero bytes past the end).
void read_band_log_entries(console::Files& files, const std::function<void(int)>& entry,
                           int number = kBandLogFileNumber);

// The load: reads the entries of the open band log file as above, filling
// the in-memory log, the sorted call index and the worked exchanges table,
// and leaving the current contact's call and exchange at those of the last
// entry.
void load_band_log(Logger& lg);

}  // namespace logger
