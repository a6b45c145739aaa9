// Arbitrary bytes as a master list and a partial: the first byte gives the
// partial's length (0 to 7), the next bytes are the partial, the rest is
// the list. The calls found all contain the partial, and are the very ones
// a scan of every call (the calls holding its first character) gives; the
// row is 80 columns with each call at its column.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "aids/check_partial.h"
#include "console/ascii.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t length = std::min<std::size_t>(data[0] % 8, size - 1);
  const char* bytes = reinterpret_cast<const char*>(data);
  std::string partial(bytes + 1, length);
  const aids::MasterList list(std::string_view(bytes + 1 + length, size - 1 - length));

  constexpr int kWide = 1 << 30;
  const std::vector<std::string_view> found = list.matches(partial, kWide);
  for (char& c : partial) c = console::ascii_upper(c);
  const bool searchable =
      !partial.empty() && std::all_of(partial.begin(), partial.end(), aids::is_call_char);
  if (!searchable) {
    FUZZ_CHECK(found.empty());
    return 0;
  }
  std::vector<std::string_view> scanned;
  for (std::string_view c : list.matches(partial.substr(0, 1), kWide)) {
    FUZZ_CHECK(c.find(partial[0]) != std::string_view::npos);
    if (c.find(partial) != std::string_view::npos) scanned.push_back(c);
  }
  FUZZ_CHECK(found == scanned);

  const aids::PartialRow row = aids::lay_out_partial_row(list.matches(partial));
  FUZZ_CHECK(row.text.size() == static_cast<std::size_t>(aids::kPartialRowWidth));
  int column = 1;
  for (const auto& call : row.calls) {
    FUZZ_CHECK(call.column == column);
    FUZZ_CHECK(row.text.compare(static_cast<std::size_t>(call.column - 1), call.call.size(),
                                call.call) == 0);
    column += static_cast<int>(call.call.size()) + 1;
  }
  return 0;
}
