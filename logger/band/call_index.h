// The call key and the sorted call index (entry numbers in call-key order).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace logger {

class InMemoryLog;

struct SearchResult {
  int match = 0;        // position of a matching entry, 0 when none
  int position = 0;     // final position ...
  int direction = 1;    // ... and direction: where the key would be inserted
  int comparisons = 0;  // compares made (at most 2 * floor(log2 N) + 1)
};

class CallIndex {
 public:
  CallIndex() : entries_(1) {}
  void clear() { entries_.assign(1, 0); }
  int count() const { return static_cast<int>(entries_.size()) - 1; }
  int entry_at(int position) const { return entries_[position]; }  // 1..count

  // Searches for the key of `prefix` (4 characters) and the first three
  // characters of `suffix`; keys are read from the log lines. Suffix dupe
  // sheets compare the suffix head first.
  SearchResult search(std::string_view prefix, std::string_view suffix, const InMemoryLog& log,
                      bool suffix_first) const;
  // Runs the search and puts `entry` at the position it gives.
  void insert(int entry, std::string_view prefix, std::string_view suffix, const InMemoryLog& log,
              bool suffix_first);
  // Removes entry n and renumbers the old last entry number `last` to n.
  void remove(int n, int last);

 private:
  std::vector<int16_t> entries_;  // position 0 unused
};

}  // namespace logger
