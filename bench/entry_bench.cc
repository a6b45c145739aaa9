// One typed word end to end on a full band: the keys read and echoed, the
// word parsed, the call split, the sorted call index searched over 2000
// entries, and rows 17 and 18 written.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "logger/entry/entry_line.h"
#include "logger/entry/parsing.h"
#include "logger/testing/typing_fixture.h"

namespace {

using logger::testing::TypingFixture;

// 2000 distinct calls K0AAA, K1AAA, ... K9AAT, K0AAU, ...
void fill_band(TypingFixture& f) {
  std::vector<logger::testing::Record> entries;
  for (int i = 0; i < 2000; ++i) {
    const int s = i / 10;
    std::string suffix = {static_cast<char>('A' + s / 676), static_cast<char>('A' + s / 26 % 26),
                          static_cast<char>('A' + s % 26)};
    entries.push_back({.prefix = "K" + std::to_string(i % 10), .suffix = suffix});
  }
  f.load_band(entries);
}

void typed_word(benchmark::State& state, const std::string& word) {
  TypingFixture f;
  fill_band(f);
  for (auto _ : state) {
    f.tc.keys.type(word);
    logger::EntryState& entry = f.lg.entry;
    entry.word.reset();
    f.lg.screen.cursor_to_entry_line(entry.window.entry_column);
    logger::read_keys(f.lg.con.keyboard, entry.word, entry.window, f.lg.screen);
    logger::parse_word(entry.word, f.lg.settings, f.lg.modes, f.lg.band, entry.contact,
                       f.lg.screen);
  }
  benchmark::DoNotOptimize(f.lg.entry.contact);
}

void BM_TypedCallDupe(benchmark::State& state) { typed_word(state, "k5ahb "); }
void BM_TypedCallNoMatch(benchmark::State& state) { typed_word(state, "w1aw "); }
void BM_TypedExchange(benchmark::State& state) { typed_word(state, "nnj "); }

BENCHMARK(BM_TypedCallDupe);
BENCHMARK(BM_TypedCallNoMatch);
BENCHMARK(BM_TypedExchange);

}  // namespace
