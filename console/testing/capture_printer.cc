#include "console/errors.h"
#include "console/testing/fakes.h"

namespace console::testing {

void CapturePrinterPort::send(uint8_t byte) {
  ++sent_;
  if (fail_at_ > 0 && sent_ >= fail_at_) raise_error(error_);
  bytes_ += static_cast<char>(byte);
}

void CapturePrinterPort::fail_at(int nth, Error error) {
  // nth below 1 turns the failure off again.
  fail_at_ = nth < 1 ? 0 : sent_ + nth;
  error_ = error;
}

}  // namespace console::testing
