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
#include "contest/testing/file_bytes.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  auto& dir = fuzz::contest_dir();
  dir.write("SOURCE.TXT", fuzz::bytes_of(data, size));
  {
    console::testing::TestConsole f(dir);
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
    const std::string record = contest::testing::record_at(out, records + 1);
    FUZZ_CHECK(record.size() == contest::testing::kRecordBytes);
    if (record[0] == contest::testing::kMarker) {
      FUZZ_CHECK(record == contest::testing::kBlankMarkerRecord);
      break;
    }
    FUZZ_CHECK(record[0] == ' ');
    FUZZ_CHECK(record.ends_with("\r\n"));
  }
  FUZZ_CHECK(records <= 2000);

  dir.write("HAMDES.DAT", fuzz::contest_file(1, true));
  dir.write("HM20.DAT", out);
  console::testing::TestConsole f(dir);
  logger::Logger lg(f.console);
  fuzz::start_on_band_20(lg, f);
  FUZZ_CHECK(lg.band.last() == records);
  for (int n = 1; n <= records; ++n) FUZZ_CHECK(lg.band.log().line(n).text().size() == 40);
  return 0;
}
