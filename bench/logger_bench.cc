// The start-up's load of a full band (2000 records read, log lines built,
// each entry inserted into the sorted call index and its exchange added to
// the worked exchanges table), one search of a full sorted call index, and
// the serial number to send read from a big contest's SERIALS.DAT.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "contest/serial_numbers.h"
#include "contest/testing/file_bytes.h"
#include "logger/band/band.h"
#include "logger/band/call_index.h"
#include "logger/band/in_memory_log.h"

namespace {

using contest::testing::pad;
using contest::testing::Record;

// Call i of 2000 distinct calls over 16 prefixes, with an exchange among 80
// sections.
std::string prefix_of(int i) {
  static const char* prefixes[] = {"K2",  "W1",  "N3",   "KA4", "WB5", "VE3", "JA1", "G3",
                                   "DL1", "4X4", "3DA0", "9A1", "OH2", "PY2", "LU1", "ZZ1"};
  return pad(prefixes[(i * 7) % 16], 4);
}
std::string suffix_of(int i) {
  return pad(std::string{char('A' + i / 26 % 26), char('A' + i % 26), char('A' + i / 676)}, 7);
}
std::string exchange_of(int i) {
  return pad(std::string{char('A' + i % 80 / 26), char('A' + i % 26), 'X'}, 4);
}

Record entry(int i) {
  return {.prefix = prefix_of(i), .suffix = suffix_of(i), .exchange = exchange_of(i), .op = "K2XX"};
}

// A band log file of `entries` entries and its end-of-log marker.
std::string band_log_file(int entries) {
  std::vector<std::string> records;
  for (int i = 0; i < entries; ++i) records.push_back(entry(i).bytes());
  records.push_back(contest::testing::kBlankMarkerRecord);
  return contest::testing::band_log(records);
}

std::string full_band_log_file() { return band_log_file(contest::kMaxEntries); }

void BM_LoadFullBand(benchmark::State& state) {
  console::testing::TestConsole tc;
  tc.dir.write("HM20.DAT", full_band_log_file());
  logger::Band band(tc.console.files);
  for (auto _ : state) {
    band.clear();
    band.take("HM20.DAT", "");
    band.load(/*suffix_first=*/true, [](int) {});
  }
  if (band.last() != contest::kMaxEntries) state.SkipWithError("band not loaded whole");
  benchmark::DoNotOptimize(band.index().count());
}
BENCHMARK(BM_LoadFullBand)->Unit(benchmark::kMicrosecond);

// The band's take and load as the start-up runs them, on bands of 1 to
// 2000 entries; the counter gives the time per entry loaded.
void BM_LoadBandPerEntry(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  console::testing::TestConsole tc;
  tc.dir.write("HM20.DAT", band_log_file(entries));
  logger::Band band(tc.console.files);
  for (auto _ : state) {
    band.clear();
    band.take("HM20.DAT", "");
    band.load(/*suffix_first=*/true, [](int) {});
  }
  if (band.last() != entries) state.SkipWithError("band not loaded whole");
  state.counters["per_entry"] = benchmark::Counter(
      entries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadBandPerEntry)->Arg(1)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

// One search of a full index; arg 0: suffix dupe sheets, 1: prefix.
void BM_SearchFullIndex(benchmark::State& state) {
  const bool suffix_first = state.range(0) == 0;
  logger::InMemoryLog log;
  logger::CallIndex index;
  for (int i = 0; i < contest::kMaxEntries; ++i) {
    const int n = i + 1;
    log.set_line(n, contest::LogLine(entry(i).log_line()));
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

// The number to send read from the SERIALS.DAT of a big contest (8000
// numbers given over four bands, each tenth later moved by an edit): the
// file read whole, its lines parsed and the ledger built, as the first call
// of each contact and each commit with --serials do it.
void BM_NextSerialNumberOfABigContest(benchmark::State& state) {
  console::testing::TestConsole tc;
  std::string file;
  for (int i = 1; i <= 8000; ++i) {
    const char* band = i % 4 == 0 ? "80" : i % 4 == 1 ? "40" : i % 4 == 2 ? "20" : "15";
    const contest::SerialContact contact{
        band, "01-15-85", "14:02",
        contest::SerialContact::of(band, prefix_of(i), suffix_of(i), "", "").call};
    file += contest::SerialLine{i, contest::SerialLine::Kind::kGiven, contact}.text();
    if (i % 10 == 0)
      file += contest::SerialLine{i, contest::SerialLine::Kind::kMoved, contact}.text();
  }
  tc.dir.write(std::string(contest::kSerialsFileName), file);
  contest::SerialNumbersFile serials(tc.posix, false);
  int next = 0;
  for (auto _ : state) next = serials.next("20");
  if (next != 8001) state.SkipWithError("file not read whole");
}
BENCHMARK(BM_NextSerialNumberOfABigContest)->Unit(benchmark::kMicrosecond);
