// Arbitrary bytes as the source file of the log clean-up: the conversion
// ends normally and leaves a band log file of at most 2000 records, each
// with a blank status byte and its carriage return and line feed, then the
// end-of-log marker; the logger start-up loads it back, entry for entry,
// with 40-character log lines. Then the conversion again, cut off by a kill
// or a power cut at a step the input picks, and the next run: it puts the
// file back, so the file is the input or the cleaned file, nothing else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cleanup/log_cleanup.h"
#include "console/console.h"
#include "console/errors.h"
#include "console/testing/power_cut_disk.h"
#include "contest/testing/file_bytes.h"
#include "fuzz/fuzz_support.h"

namespace {

using console::testing::PowerCutDisk;

// A run of the program on `disk` naming `typed`.
int run_on(PowerCutDisk& disk, const std::string& typed) {
  console::testing::ScriptedKeys keys;
  console::testing::RecordingDisplay display;
  console::testing::FixedClock clock;
  console::testing::CapturePrinterPort printer;
  console::Console con(keys, display, clock, disk, printer);
  keys.type(typed + "\r");
  return run_cleanup(con);
}

void check_put_back_after_a_cut(const std::string& source, const std::string& cleaned) {
  PowerCutDisk whole;
  whole.load({{"SOURCE.TXT", source}});
  FUZZ_CHECK(run_on(whole, "SOURCE.TXT") == 0);
  FUZZ_CHECK(whole.left().at("SOURCE.TXT") == cleaned);

  std::size_t pick = source.size() * 2654435761u;
  for (const char c : source) pick = pick * 31 + static_cast<std::uint8_t>(c);
  const auto keeps = static_cast<PowerCutDisk::Keeps>(pick % 4);
  PowerCutDisk cut;
  cut.load({{"SOURCE.TXT", source}});
  cut.cut_before(1 + static_cast<int>(pick / 4 % static_cast<std::size_t>(whole.steps() + 1)),
                 keeps, pick / 64 % 2 == 0);
  run_on(cut, "SOURCE.TXT");
  cut.cut_now(keeps);

  PowerCutDisk next;
  next.load(cut.left());
  FUZZ_CHECK(run_on(next, "NONE.DAT") == 1);
  const PowerCutDisk::Files left = next.left();
  FUZZ_CHECK(left.count("CLEANUP$.TMP") == 0 && left.count("CLEANUP$.TMP~") == 0);
  const auto file = left.find("SOURCE.TXT");
  FUZZ_CHECK(file != left.end() && (file->second == source || file->second == cleaned));
}

}  // namespace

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

  check_put_back_after_a_cut(fuzz::bytes_of(data, size), out);

  dir.write("HAMDES.DAT", fuzz::contest_file(1, true));
  dir.write("HM20.DAT", out);
  console::testing::TestConsole f(dir);
  logger::Logger lg(f.console);
  fuzz::start_on_band_20(lg, f);
  FUZZ_CHECK(lg.band.last() == records);
  for (int n = 1; n <= records; ++n) FUZZ_CHECK(lg.band.log().line(n).text().size() == 40);
  return 0;
}
