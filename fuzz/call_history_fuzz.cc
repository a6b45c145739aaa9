// Arbitrary bytes as a call history file, then the calls of its own lines
// and a few fixed ones looked up. The read never fails; every call it kept
// is found again with the exchange of its first line, and a lookup never
// reads outside the file's text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "aids/call_history.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const aids::CallHistory history(text);
  FUZZ_CHECK(history.problems().first().size() <=
             std::min(history.problems().count(), aids::LineProblems::kKept));
  for (std::string_view call : {"W1AW", "", "/", "DA0A"}) {
    const auto exchange = history.exchange_of(call);
    FUZZ_CHECK(!exchange || exchange->size() <= text.size());
  }
  std::size_t found = 0;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = text.find('\n', from);
    const std::string_view line = text.substr(from, end - from);
    const std::string_view call = line.substr(0, line.find(','));
    if (history.exchange_of(call)) ++found;
    if (end == std::string_view::npos) break;
    from = end + 1;
  }
  FUZZ_CHECK(found >= history.size());
  return 0;
}
