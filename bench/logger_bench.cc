// The start-up's load of a full band (2000 records read, log lines built,
// each entry inserted into the sorted call index and its exchange added to
// the worked exchanges table) and one search of a full sorted call index.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "logger/contacts/call_index.h"
#include "logger/logger.h"
#include "logger/store/band_log.h"

namespace {

std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// Call i of 2000 distinct calls over 16 prefixes, with an exchange among 80
// sections.
std::string prefix_of(int i) {
  static const char* prefixes[] = {"K2",  "W1",  "N3",   "KA4", "WB5", "VE3", "JA1", "G3",
                                   "DL1", "4X4", "3DA0", "9A1", "OH2", "PY2", "LU1", "ZZ1"};
  return pad(prefixes[(i * 7) % 16], 4);
}
std::string suffix_of(int i) {
  return pad({char('A' + i / 26 % 26), char('A' + i % 26), char('A' + i / 676)}, 7);
}
std::string exchange_of(int i) {
  return pad({char('A' + i % 80 / 26), char('A' + i % 26), 'X'}, 4);
}

std::string full_band_log_file() {
  std::string bytes;
  for (int i = 0; i < logger::kMaxEntries; ++i) {
    bytes += " " + prefix_of(i) + suffix_of(i) + exchange_of(i) + "599PH01-15-8514:02" +
             std::string(6, ' ') + pad("K2XX", 13) + "\r\n";
  }
  bytes += std::string(1, '\x19') + std::string(54, ' ');
  bytes.resize((bytes.size() + 127) / 128 * 128, '\0');
  return bytes;
}

void BM_LoadFullBand(benchmark::State& state) {
  console::testing::TestConsole tc;
  tc.dir.write("HM20.DAT", full_band_log_file());
  logger::Logger lg(tc.console);
  lg.settings.dupe_sheet_kind = 0;
  for (auto _ : state) {
    lg.log.set_last(0);
    lg.index.clear();
    lg.worked.reset();
    tc.console.files.open("R", logger::kBandLogFileNumber, "HM20.DAT", logger::kRecordLength);
    logger::define_band_log_fields(tc.console.files);
    logger::load_band_log(lg);
    tc.console.files.close(logger::kBandLogFileNumber);
  }
  if (lg.log.last() != logger::kMaxEntries) state.SkipWithError("band not loaded whole");
  benchmark::DoNotOptimize(lg.index.count());
}
BENCHMARK(BM_LoadFullBand)->Unit(benchmark::kMicrosecond);

// One search of a full index; arg 0: suffix dupe sheets, 1: prefix.
void BM_SearchFullIndex(benchmark::State& state) {
  const bool suffix_first = state.range(0) == 0;
  logger::InMemoryLog log;
  logger::CallIndex index;
  for (int i = 0; i < logger::kMaxEntries; ++i) {
    const int n = i + 1;
    log.set_line(
        n, "  " + prefix_of(i) + suffix_of(i) + " " + exchange_of(i) + " 599 PH 01-15-85 14:02");
    log.set_last(n);
    index.insert(n, prefix_of(i), suffix_of(i), log, suffix_first);
  }
  // Alternately a logged call and one that is not in the log.
  const std::string present_prefix = prefix_of(1234), present_suffix = suffix_of(1234);
  int i = 0, comparisons = 0;
  for (auto _ : state) {
    const bool present = (i++ & 1) == 0;
    const logger::SearchResult r =
        present ? index.search(present_prefix, present_suffix, log, suffix_first)
                : index.search("W1  ", "AWZ    ", log, suffix_first);
    comparisons += r.comparisons;
    benchmark::DoNotOptimize(r);
  }
  state.counters["comparisons"] =
      benchmark::Counter(comparisons, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SearchFullIndex)->Arg(0)->Arg(1);

}  // namespace
