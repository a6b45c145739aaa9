// Arbitrary bytes as the source file of the log clean-up: the conversion
// ends normally and leaves a band log file of at most 2000 records, each
// with a blank status byte and its carriage return and line feed, then the
// end-of-log marker; the logger start-up loads it back, entry for entry,
// with 40-character log lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cleanup/log_cleanup.h"
#include "console/errors.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  auto& dir = fuzz::contest_dir();
  dir.write("SOURCE.TXT", fuzz::bytes_of(data, size));
  {
    fuzz::FuzzConsole f(dir);
    f.keys.type("source.txt\r");
    try {
      cleanup::clean_up_log(f.console);
    } catch (const console::ProgramEnd& end) {
      FUZZ_CHECK(end.kind == console::ProgramEnd::Kind::kNormal);
    }
    FUZZ_CHECK(!f.console.files.is_open(1));
  }

  const std::string out = dir.read("SOURCE.TXT");
  int records = 0;
  for (;; ++records) {
    const std::size_t at = static_cast<std::size_t>(records) * 55;
    FUZZ_CHECK(at + 55 <= out.size());
    if (static_cast<uint8_t>(out[at]) == 25) {
      FUZZ_CHECK(out.substr(at + 1, 54) == std::string(54, ' '));
      break;
    }
    FUZZ_CHECK(out[at] == ' ');
    FUZZ_CHECK(out.substr(at + 53, 2) == "\r\n");
  }
  FUZZ_CHECK(records <= 2000);

  dir.write("HAMDES.DAT", fuzz::contest_file(1, true));
  dir.write("HM20.DAT", out);
  fuzz::FuzzConsole f(dir);
  logger::Logger lg(f.console);
  fuzz::start_on_band_20(lg, f);
  FUZZ_CHECK(lg.log.last() == records);
  for (int n = 1; n <= records; ++n) FUZZ_CHECK(lg.log.line(n).size() == 40);
  return 0;
}
