#include "logger/band/worked_exchanges.h"

#include "contest/band_log.h"

namespace logger {

WorkedExchanges::WorkedExchanges() : values_(1), new_numbers_(contest::kMaxEntries + 1, 0) {}

// Positions and new-multiplier numbers are not cleared: they are overwritten
// as the next load adds entries.
void WorkedExchanges::reset() { count_ = 0; }

bool WorkedExchanges::add(std::string_view exchange, int entry) {
  if (entry >= static_cast<int>(new_numbers_.size())) new_numbers_.resize(entry + 1, 0);
  for (int p = 1; p <= count_; ++p) {
    if (values_[p] == exchange) {
      new_numbers_[entry] = 0;
      return false;
    }
  }
  // A new multiplier: the table grows past its first 100 positions when it
  // has to, so nothing is overwritten.
  ++count_;
  if (count_ < static_cast<int>(values_.size())) {
    values_[count_] = std::string(exchange);
  } else {
    values_.emplace_back(exchange);
  }
  new_numbers_[entry] = count_;
  return true;
}

}  // namespace logger
