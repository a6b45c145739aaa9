// Arbitrary bytes as the contest description file: the whole read and the
// identity read end normally or with a run-time error report, never hold a
// text of more than 255 characters and never more than 20 bands.
#include <cstddef>
#include <cstdint>

#include "console/errors.h"
#include "contest/contest_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  auto& dir = fuzz::contest_dir();
  dir.write("HAMDES.DAT", fuzz::bytes_of(data, size));
  console::testing::TestConsole f(dir);
  try {
    const contest::Settings s = contest::read_whole(f.console.files);
    FUZZ_CHECK(s.description.size() <= 255);
    FUZZ_CHECK(s.exchange_heading.size() <= 255);
    FUZZ_CHECK(s.aux_heading1.size() <= 255);
    FUZZ_CHECK(s.aux_heading2.size() <= 255);
    FUZZ_CHECK(s.bands.size() <= static_cast<std::size_t>(contest::kMaxBands));
    for (const auto& band : s.bands) FUZZ_CHECK(band.size() <= 255);
    FUZZ_CHECK(!f.console.files.is_open(1));
  } catch (const console::ProgramEnd& end) {
    FUZZ_CHECK(end.kind == console::ProgramEnd::Kind::kError);
    f.console.files.close_all();  // as the program end does
  }
  try {
    const std::string identity = contest::read_identity(f.console.files);
    FUZZ_CHECK(identity.size() <= 255);
  } catch (const console::ProgramEnd& end) {
    FUZZ_CHECK(end.kind == console::ProgramEnd::Kind::kError);
    FUZZ_CHECK(end.error == console::Error::kInputPastEnd);
    f.console.files.close_all();
  }
  return 0;
}
