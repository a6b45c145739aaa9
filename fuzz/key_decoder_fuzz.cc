// Arbitrary terminal input, cut into reads with arbitrary gaps between
// them: the key decoder never holds bytes after they have expired, never
// makes more keys than bytes, and makes at least one key of any input.
// The same bytes typed by hand, each read far from the next, are one key
// each: no byte is lost and none is joined to another.
#include <locale.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/terminal/key_decoder.h"
#include "fuzz/fuzz_support.h"

namespace {

using console::terminal::KeyDecoder;

std::size_t drain(KeyDecoder& d) {
  std::size_t n = 0;
  while (d.next()) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (size == 0) return 0;
  KeyDecoder::Options options;
  options.linux_console = (data[0] & 1) != 0;
  options.locale = (data[0] & 2) != 0 ? utf8 : static_cast<locale_t>(0);

  // Each read: a byte giving its length (1-8) and its gap after the read
  // before (0-15 ms), then its bytes.
  KeyDecoder bursts(options);
  KeyDecoder::Clock::time_point t{};
  std::string bytes;
  std::size_t keys = 0;
  for (std::size_t i = 1; i < size;) {
    const std::size_t length = 1 + data[i] % 8;
    t += std::chrono::milliseconds(data[i] >> 4);
    ++i;
    const std::string read = fuzz::bytes_of(data + i, std::min(length, size - i));
    i += read.size();
    bursts.feed(read, t);
    bytes += read;
    keys += drain(bursts);
  }
  bursts.expire(t + std::chrono::seconds(1));
  keys += drain(bursts);
  FUZZ_CHECK(!bursts.deadline());
  FUZZ_CHECK(keys <= bytes.size());
  FUZZ_CHECK(bytes.empty() || keys >= 1);

  KeyDecoder by_hand(options);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    by_hand.feed(bytes.substr(i, 1), KeyDecoder::Clock::time_point{} + std::chrono::seconds(i));
  }
  by_hand.expire(KeyDecoder::Clock::time_point{} + std::chrono::seconds(bytes.size() + 1));
  FUZZ_CHECK(drain(by_hand) == bytes.size());
  return 0;
}
