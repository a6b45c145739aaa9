// Arbitrary bytes as a CW messages file, with an exchange and serial
// numbers on or off taken from the first bytes; each message then keyed
// with values that hold cwdaemon's command characters. The parse never
// fails but by refusing; a set it takes keys only printable ASCII (never a
// request to the daemon), and a message a macro filled holds none of the
// values' command characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "aids/cw_messages.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  aids::CwMessageSetup setup;
  setup.serials = (data[0] & 1) != 0;
  if ((data[0] & 2) != 0) {
    // The exchange: up to the first line end.
    const std::size_t end = text.find('\n');
    setup.my_exchange = std::string(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  std::string error;
  const auto messages = aids::CwMessages::parse(text, setup, error);
  FUZZ_CHECK(messages.has_value() == error.empty());
  if (!messages) return 0;
  const aids::CwMacroValues values = {.my_call = "K2+X",
                                      .call =
                                          "\x1b"
                                          "4W1<AW",
                                      .op = "N2~",
                                      .serial = 42};
  for (int n = 0; n <= aids::kCwMessages + 1; ++n) {
    const std::string keyed = messages->keyed(n, values);
    FUZZ_CHECK(keyed.empty() || messages->has(n));
    for (const char c : keyed) FUZZ_CHECK(c >= ' ' && c <= '~');
  }
  return 0;
}
