// The worked exchanges table (distinct exchanges in the order first logged),
// the multiplier count and each entry's new-multiplier number.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace logger {

class WorkedExchanges {
 public:
  WorkedExchanges();
  void reset();  // the count to 0
  // Records entry's exchange; returns true when it is a new multiplier (the
  // caller then rewrites the multiplier display).
  bool add(std::string_view exchange, int entry);
  int count() const { return count_; }
  const std::string& value(int position) const { return values_[position]; }  // 1..count
  int new_multiplier(int entry) const { return new_numbers_[entry]; }

 private:
  std::vector<std::string> values_;  // position 0 unused; grows as needed
  std::vector<int> new_numbers_;     // by entry number 1..2000
  int count_ = 0;
};

}  // namespace logger
