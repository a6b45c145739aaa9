// One check-partial lookup on the full Debian master list (about 85,000
// calls): the calls that contain the partial, in the list's order, as many
// as fit in 80 columns, and the row laid out. Partials of 2 to 5
// characters, common ones that fill the row and rare ones that do not; and
// the load of the list at start-up, with and without its index.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "aids/check_partial.h"

namespace {

constexpr const char* kMasterList = "/usr/share/hamradio-files/MASTER.SCP";

const aids::MasterList* master_list() {
  static const std::optional<aids::MasterList> list = [] {
    std::string error;
    return aids::MasterList::load(kMasterList, error);
  }();
  return list ? &*list : nullptr;
}

void BM_CheckPartial(benchmark::State& state, const char* partial) {
  const aids::MasterList* list = master_list();
  if (list == nullptr) {
    state.SkipWithError("no /usr/share/hamradio-files/MASTER.SCP (Debian's hamradio-files)");
    return;
  }
  std::size_t shown = 0;
  for (auto _ : state) {
    const aids::PartialRow row = aids::lay_out_partial_row(list->matches(partial));
    shown = row.calls.size();
    benchmark::DoNotOptimize(row.text.data());
  }
  state.counters["calls"] = static_cast<double>(shown);
}

// Common: hundreds of calls, the row fills at once.
BENCHMARK_CAPTURE(BM_CheckPartial, common_2, "K1");
BENCHMARK_CAPTURE(BM_CheckPartial, common_3, "DL1");
// Rarer: a hundred calls or a few over the whole list.
BENCHMARK_CAPTURE(BM_CheckPartial, rare_2, "QX");
BENCHMARK_CAPTURE(BM_CheckPartial, rare_3, "3LR");
BENCHMARK_CAPTURE(BM_CheckPartial, rare_4, "K5ZD");
BENCHMARK_CAPTURE(BM_CheckPartial, rare_5, "KH6LC");
// The most calls to look at for a partial that does not fill the row: its
// rarest triple is held by 137 calls, and 7 of them contain the partial.
BENCHMARK_CAPTURE(BM_CheckPartial, worst_4, "WA3A");
// Found nowhere.
BENCHMARK_CAPTURE(BM_CheckPartial, none_3, "ZZ9");
BENCHMARK_CAPTURE(BM_CheckPartial, none_5, "JX9ZQ");

// The start-up's wait: the file read and its calls kept, until the load
// returns (the index is built on a thread of its own meanwhile).
void BM_LoadMasterList(benchmark::State& state) {
  if (master_list() == nullptr) {
    state.SkipWithError("no /usr/share/hamradio-files/MASTER.SCP (Debian's hamradio-files)");
    return;
  }
  for (auto _ : state) {
    std::string error;
    std::optional<aids::MasterList> list = aids::MasterList::load(kMasterList, error);
    state.PauseTiming();
    benchmark::DoNotOptimize(list->matches("K5ZD").size());
    list.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadMasterList)->Unit(benchmark::kMillisecond);

// The whole of it: the load and the index built, until the first lookup
// can answer.
void BM_LoadAndIndexMasterList(benchmark::State& state) {
  if (master_list() == nullptr) {
    state.SkipWithError("no /usr/share/hamradio-files/MASTER.SCP (Debian's hamradio-files)");
    return;
  }
  for (auto _ : state) {
    std::string error;
    const auto list = aids::MasterList::load(kMasterList, error);
    benchmark::DoNotOptimize(list->matches("K5ZD").size());
  }
}
BENCHMARK(BM_LoadAndIndexMasterList)->Unit(benchmark::kMillisecond);

}  // namespace
