// The dupe sheet of a full 2000-entry band, printed to a capture port.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "logger/logger.h"
#include "logger/reports/printouts.h"

namespace {

void fill_band(logger::Logger& lg, console::testing::TempDir& dir) {
  // Both settings must be in place before the take and load below, which read the description and
  // the dupe sheet order from them.
  lg.settings.description = "BENCH CONTEST";
  lg.settings.dupe_sheet_kind = 0;
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::vector<contest::testing::Record> entries;
  for (int n = 1; n <= contest::kMaxEntries; ++n) {
    // Four columns: a letter from K to N, a digit and two spaces, so n = 2000 gives K0.
    std::string prefix = std::string(1, letters[n % 4 + 10]) + std::to_string(n % 10) + "  ";
    // The letters are n in base 26, lowest digit first, so no suffix repeats within 2000 entries;
    // n = 2000 gives YYC.
    std::string suffix = {
        letters[n % 26], letters[(n / 26) % 26], letters[(n / 676) % 26], ' ', ' ', ' ', ' '};
    entries.push_back({.prefix = prefix, .suffix = suffix});
  }
  dir.write("HM20.DAT", contest::testing::band_log_of(entries));
  lg.band.take("HM20.DAT", lg.settings.description);
  lg.band.load(lg.settings.suffix_dupe_sheets(), [](int) {});
}

void BM_DupeSheetOfFullBand(benchmark::State& state) {
  console::testing::TestConsole t;
  logger::Logger lg(t.console);
  // Filled once, ahead of the loop, so the load is not timed.
  fill_band(lg, t.dir);
  for (auto _ : state) {
    // Without this the captured bytes would pile up from one pass to the next.
    t.printer.clear();
    logger::print_dupe_sheet(lg.band, lg.settings, t.console.clock, t.console.printer);
    benchmark::DoNotOptimize(t.printer.bytes().size());
  }
}
BENCHMARK(BM_DupeSheetOfFullBand);

}  // namespace
