// The dupe sheet of a full 2000-entry band, printed to a capture port.
#include <benchmark/benchmark.h>

#include <string>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "logger/logger.h"
#include "logger/reports/printouts.h"

namespace {

void fill_band(logger::Logger& lg) {
  lg.settings.description = "BENCH CONTEST";
  lg.settings.dupe_sheet_kind = 0;
  lg.band_file = "HM20.DAT";
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int n = 1; n <= contest::kMaxEntries; ++n) {
    std::string prefix = std::string(1, letters[n % 4 + 10]) + std::to_string(n % 10) + "  ";
    std::string suffix = {
        letters[n % 26], letters[(n / 26) % 26], letters[(n / 676) % 26], ' ', ' ', ' ', ' '};
    lg.log.set_line(n, contest::LogLine(contest::testing::Record{prefix, suffix}.log_line()));
    lg.log.set_last(n);
    lg.index.insert(n, prefix, suffix.substr(0, 3), lg.log, lg.suffix_first());
    lg.worked.add("NNJ ", n);
  }
}

void BM_DupeSheetOfFullBand(benchmark::State& state) {
  console::testing::TestConsole t;
  logger::Logger lg(t.console);
  fill_band(lg);
  for (auto _ : state) {
    t.printer.clear();
    logger::print_dupe_sheet(lg);
    benchmark::DoNotOptimize(t.printer.bytes().size());
  }
}
BENCHMARK(BM_DupeSheetOfFullBand);

}  // namespace
