// The start-up loads of the country file and the call history (Debian's
// cty.dat and WAG_call_history.txt; an error when they are not installed),
// and their lookups: the country of a call as the call check asks it, and
// a call's exchange in the history.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "aids/call_history.h"
#include "aids/countries.h"

namespace {

constexpr const char* kCountryFile = "/usr/share/hamradio-files/cty.dat";
constexpr const char* kCallHistory = "/usr/share/hamradio-files/WAG_call_history.txt";

const aids::Countries* countries() {
  static const std::optional<aids::Countries> loaded = [] {
    std::string error;
    return aids::Countries::load(kCountryFile, error);
  }();
  return loaded ? &*loaded : nullptr;
}

void BM_LoadCountryFile(benchmark::State& state) {
  if (countries() == nullptr) {
    state.SkipWithError("no /usr/share/hamradio-files/cty.dat (Debian's hamradio-files)");
    return;
  }
  for (auto _ : state) {
    std::string error;
    const auto loaded = aids::Countries::load(kCountryFile, error);
    benchmark::DoNotOptimize(loaded->countries().size());
  }
}
BENCHMARK(BM_LoadCountryFile)->Unit(benchmark::kMillisecond);

// A plain call (the longest prefix), an exact call, a portable form of two
// parts, and a call area moved.
void BM_CountryOfCall(benchmark::State& state, const char* call) {
  const aids::Countries* c = countries();
  if (c == nullptr) {
    state.SkipWithError("no /usr/share/hamradio-files/cty.dat (Debian's hamradio-files)");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(c->lookup(call).cq_zone);
}
BENCHMARK_CAPTURE(BM_CountryOfCall, plain, "DL1ABC");
BENCHMARK_CAPTURE(BM_CountryOfCall, long_prefix, "VP2EAB");
BENCHMARK_CAPTURE(BM_CountryOfCall, portable, "KH6/W1AW");
BENCHMARK_CAPTURE(BM_CountryOfCall, call_area, "W1AW/4");
BENCHMARK_CAPTURE(BM_CountryOfCall, unknown, "Q1ABC");

void BM_LoadCallHistory(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    const auto loaded = aids::CallHistory::load(kCallHistory, error);
    if (!loaded) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(loaded->size());
  }
}
BENCHMARK(BM_LoadCallHistory)->Unit(benchmark::kMicrosecond);

void BM_CallHistoryLookup(benchmark::State& state) {
  std::string error;
  const auto history = aids::CallHistory::load(kCallHistory, error);
  if (!history) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(history->exchange_of("DL1ABC"));
}
BENCHMARK(BM_CallHistoryLookup);

}  // namespace
