/*
 * Checks CallIndex against a slow, plain reference: keys are rebuilt from the calls themselves and
 * compared by a separate ordering, and a linear scan of the logged calls says whether a search has
 * to match. IndexedLog fills the log, the index and the list of calls together, because the index
 * holds entry numbers only and reads its keys from the log lines. The parameterized tests run once
 * for each dupe-sheet kind and watch order, matches and comparison counts as the index grows. The
 * plain tests pin single cases such as the empty index, bytes above 127 and removal.
 */
#include "logger/band/call_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "contest/testing/file_bytes.h"
#include "logger/band/in_memory_log.h"

namespace logger {
namespace {

// A call already split into its call prefix (4) and call suffix (3 to 7).
struct Call {
  std::string text;  // as typed, for failure messages
  // The padding blanks count: the index compares whole bytes and lengths, so "K2" would be a lower
  // key than "K2  ", not an equal one.
  std::string prefix;
  std::string suffix;
};

// Real calls with the split that the call sign check gives them.
const std::vector<Call> kRealCalls = {
    {"K2AB", "K2  ", "AB "},    {"KA2A/M", "KA2 ", "A  /M  "},  {"4X4AB", "4X4 ", "AB "},
    {"3DA0XX", "3DA0", "XX "},  {"ZZ1AA", "ZZ1 ", "AA "},       {"W1AW", "W1  ", "AW "},
    {"K2ABCD", "K2  ", "ABCD"}, {"KA2A", "KA2 ", "A  "},        {"K2AB/P", "K2  ", "AB /P  "},
    {"VE3ABC", "VE3 ", "ABC"},  {"WB2XYZ", "WB2 ", "XYZ"},      {"JA1ABC", "JA1 ", "ABC"},
    {"G3XYZ", "G3  ", "XYZ"},   {"DL1ABC", "DL1 ", "ABC"},      {"OH2BH", "OH2 ", "BH "},
    {"9A1A", "9A1 ", "A  "},    {"K2ABC/4", "K2  ", "ABC/4  "}, {"N2AA", "N2  ", "AA "},
    {"K2ABCE", "K2  ", "ABCE"}, {"W2AB", "W2  ", "AB "},        {"K1AB", "K1  ", "AB "},
    {"KB2AB", "KB2 ", "AB "},   {"PY2AA", "PY2 ", "AA "},       {"LU1ZA", "LU1 ", "ZA "},
};

// Calls looked up but never logged.
const std::vector<Call> kAbsentCalls = {
    {"AA1AA", "AA1 ", "AA "}, {"ZZ9ZZ", "ZZ9 ", "ZZ "}, {"K2AC", "K2  ", "AC "},
    {"K3AB", "K3  ", "AB "},  {"0A0A", "0A0 ", "A  "},  {"K2A/M", "K2  ", "A  /M  "},
    {"W1AX", "W1  ", "AX "},  {"4X4AA", "4X4 ", "AA "},
};

// The log line of an entry: only its call matters to the index.
std::string log_line_of(const Call& c) {
  return contest::testing::Record{.prefix = c.prefix, .suffix = c.suffix}.log_line();
}

// The casts matter where char is signed: a byte such as 0xC4 would otherwise be negative and sort
// below the letters. A text that is the start of another is the lower one, as in the index.
bool bytes_less(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

// The reference order of call keys: the two key parts in the order of the
// dupe-sheet kind, each compared byte-wise.
struct RefKey {
  std::string first, second;
};
// Only the first three suffix characters enter the key, so "ABCD" and "ABC/4  " both give "ABC"
// and, under the same prefix, count as the same call.
RefKey ref_key(std::string_view prefix, std::string_view suffix, bool suffix_first) {
  std::string head(suffix.substr(0, 3));
  std::string pre(prefix);
  return suffix_first ? RefKey{head, pre} : RefKey{pre, head};
}
bool ref_less(const RefKey& a, const RefKey& b) {
  if (a.first != b.first) return bytes_less(a.first, b.first);
  return bytes_less(a.second, b.second);
}
bool ref_equal(const RefKey& a, const RefKey& b) {
  return a.first == b.first && a.second == b.second;
}

// A log with its index, filled entry by entry as the load does.
struct IndexedLog {
  explicit IndexedLog(bool kind) : suffix_first(kind) {}
  bool suffix_first;
  InMemoryLog log;
  CallIndex index;
  // The empty call at position 0 makes calls[e] the call of entry e, since entry numbers start at
  // 1.
  std::vector<Call> calls{Call{}};  // by entry number

  // The line has to be stored before later inserts, whose searches read it through the entry
  // number. The new entry's own key reaches the index through the arguments.
  void add(const Call& c) {
    const int n = log.last() + 1;
    log.set_line(n, contest::LogLine(log_line_of(c)));
    log.set_last(n);
    calls.push_back(c);
    index.insert(n, c.prefix, c.suffix, log, suffix_first);
  }
  // Takes the key from the stored call rather than from the log line, so the order check does not
  // depend on how a line is split into its fields.
  RefKey key_at(int position) const {
    const Call& c = calls[index.entry_at(position)];
    return ref_key(c.prefix, c.suffix, suffix_first);
  }
};

// Every entry stands exactly once, in call-key order.
void expect_in_key_order(const IndexedLog& b, const std::string& what) {
  ASSERT_EQ(b.index.count(), b.log.last()) << what;
  // With the count equal to the last entry number, numbers confined to 1..last and none seen
  // twice, no entry can be missing.
  std::vector<int> seen(b.log.last() + 1, 0);
  for (int p = 1; p <= b.index.count(); ++p) {
    const int e = b.index.entry_at(p);
    ASSERT_GE(e, 1) << what;
    ASSERT_LE(e, b.log.last()) << what;
    EXPECT_EQ(++seen[e], 1) << what << ": entry " << e << " twice";
    if (p > 1) {
      // Tests for "not less" rather than "greater", because dupes have equal keys and may stand
      // side by side in either order.
      EXPECT_FALSE(ref_less(b.key_at(p), b.key_at(p - 1)))
          << what << ": positions " << p - 1 << " and " << p << " out of order ("
          << b.calls[b.index.entry_at(p - 1)].text << ", " << b.calls[e].text << ")";
    }
  }
}

// A search finds an entry with an equal key exactly when one is logged.
void expect_search_agrees(const IndexedLog& b, const Call& c, const std::string& what) {
  const SearchResult r = b.index.search(c.prefix, c.suffix, b.log, b.suffix_first);
  const RefKey key = ref_key(c.prefix, c.suffix, b.suffix_first);
  bool logged = false;
  // Scans all logged calls, so the expected answer does not rest on the index being sorted.
  for (int e = 1; e <= b.log.last(); ++e) {
    if (ref_equal(ref_key(b.calls[e].prefix, b.calls[e].suffix, b.suffix_first), key)) {
      logged = true;
    }
  }
  if (logged) {
    ASSERT_GE(r.match, 1) << what << ": " << c.text << " not found";
    ASSERT_LE(r.match, b.index.count()) << what;
    // Compares keys, not entry numbers: with several dupes logged, the halving may land on any one
    // of them.
    EXPECT_TRUE(ref_equal(b.key_at(r.match), key))
        << what << ": " << c.text << " matched " << b.calls[b.index.entry_at(r.match)].text;
  } else {
    EXPECT_EQ(r.match, 0) << what << ": " << c.text << " matched "
                          << b.calls[b.index.entry_at(r.match)].text;
  }
}

// Rounds down: 2000 gives 10, and 1 gives 0.
int floor_log2(int n) {
  int k = 0;
  while (n > 1) n /= 2, ++k;
  return k;
}

class CallIndexKinds : public ::testing::TestWithParam<bool> {};

TEST_P(CallIndexKinds, InsertKeepsKeyOrderAndSearchFindsEveryLoggedKey) {
  const bool suffix_first = GetParam();
  std::mt19937 rng(1985);
  for (int round = 0; round < 20; ++round) {
    std::vector<Call> order = kRealCalls;
    // Round 0 keeps the listed order; the later rounds shuffle it from a fixed seed, so a failing
    // round can be repeated.
    if (round > 0) std::shuffle(order.begin(), order.end(), rng);
    IndexedLog b{suffix_first};
    for (const Call& c : order) {
      b.add(c);
      const std::string what = "round " + std::to_string(round) + " after " + c.text;
      expect_in_key_order(b, what);
      // Also asks for calls not inserted yet, so the same query has to change from no match to a
      // match once its key is logged.
      for (const Call& q : kRealCalls) expect_search_agrees(b, q, what);
      for (const Call& q : kAbsentCalls) expect_search_agrees(b, q, what);
    }
  }
}

TEST_P(CallIndexKinds, DupesShareTheKeyOfTheirBaseCall) {
  IndexedLog b{GetParam()};
  b.add({"KA2A", "KA2 ", "A  "});
  b.add({"K2AB", "K2  ", "AB "});
  b.add({"K2ABCD", "K2  ", "ABCD"});
  struct Case {
    Call typed;
    int entry;
  } cases[] = {
      {{"KA2A/M", "KA2 ", "A  /M  "}, 1},
      {{"K2AB/P", "K2  ", "AB /P  "}, 2},
      {{"K2ABCE", "K2  ", "ABCE"}, 3},
      {{"K2ABC/4", "K2  ", "ABC/4  "}, 3},
  };
  // Each typed call shares its key with just one logged entry, so here the entry number itself can
  // be checked.
  for (const Case& c : cases) {
    const SearchResult r = b.index.search(c.typed.prefix, c.typed.suffix, b.log, GetParam());
    ASSERT_NE(r.match, 0) << c.typed.text;
    EXPECT_EQ(b.index.entry_at(r.match), c.entry) << c.typed.text;
  }
  // An entry with an equal key lands next to the one already there.
  b.add({"KA2A/M", "KA2 ", "A  /M  "});
  expect_in_key_order(b, "dupe inserted");
}

TEST_P(CallIndexKinds, SearchStaysWithinTwiceLog2PlusOneComparisons) {
  const bool suffix_first = GetParam();
  // 2000 distinct calls, shuffled, as a full band would hold them.
  const char* prefixes[] = {"K2  ", "W1  ", "N3  ", "KA4 ", "WB5 ", "VE3 ", "JA1 ", "G3  ",
                            "DL1 ", "4X4 ", "3DA0", "9A1 ", "OH2 ", "PY2 ", "LU1 ", "ZZ1 "};
  std::vector<Call> calls;
  for (int i = 0; i < contest::kMaxEntries; ++i) {
    // The three letters are the digits of i in base 26, so no two suffixes are equal. For i = 1999
    // they are Y (76 % 26 = 24), X (23) and C (2), and the prefix is number 13993 % 16 = 9, "4X4
    // ".
    std::string s = {char('A' + i / 26 % 26), char('A' + i % 26), char('A' + i / 676)};
    const std::string prefix = prefixes[(i * 7) % 16];
    calls.push_back({prefix + s, prefix, s});
  }
  std::mt19937 rng(2000);
  std::shuffle(calls.begin(), calls.end(), rng);

  IndexedLog b{suffix_first};
  int worst = 0;
  for (const Call& c : calls) {
    b.add(c);
    const int n = b.index.count();
    // The halving phase makes floor(log2 n) comparisons, but at least one, and the walk at most
    // one more than the halvings. For n = 2000 the steps 1000, 500, 250, 125, 62, 31, 15, 7, 3, 1
    // make 10, and the walk adds up to 11. For n = 1 the single comparison leaves nowhere to walk.
    const int bound = 2 * floor_log2(n) + 1;
    for (const Call& q : {c, kAbsentCalls[0], kAbsentCalls[1], kAbsentCalls[2]}) {
      const int made = b.index.search(q.prefix, q.suffix, b.log, suffix_first).comparisons;
      ASSERT_LE(made, bound) << q.text << " with " << n << " entries";
    }
  }
  expect_in_key_order(b, "full index");
  ASSERT_EQ(b.index.count(), 2000);
  std::vector<Call> probes = calls;
  probes.insert(probes.end(), kAbsentCalls.begin(), kAbsentCalls.end());
  for (const Call& q : probes) {
    const SearchResult r = b.index.search(q.prefix, q.suffix, b.log, suffix_first);
    worst = std::max(worst, r.comparisons);
  }
  // The bound for 2000 entries, 2 * 10 + 1.
  EXPECT_LE(worst, 21);
  for (const Call& q : kAbsentCalls) expect_search_agrees(b, q, "full index");
  // Each check scans the whole log, so only a sample of 21 calls is taken.
  for (int i = 0; i < contest::kMaxEntries; i += 97)
    expect_search_agrees(b, calls[i], "full index");
}

INSTANTIATE_TEST_SUITE_P(DupeSheets, CallIndexKinds, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return p.param ? "SuffixFirst" : "PrefixFirst";
                         });

TEST(CallIndex, OrderFollowsTheDupeSheetKind) {
  for (bool suffix_first : {true, false}) {
    IndexedLog b{suffix_first};
    b.add({"K2AB", "K2  ", "AB "});
    b.add({"ZZ1AA", "ZZ1 ", "AA "});
    // Suffix dupe sheets: AA before AB; prefix dupe sheets: K2 before ZZ1.
    EXPECT_EQ(b.index.entry_at(1), suffix_first ? 2 : 1) << suffix_first;
    EXPECT_EQ(b.index.entry_at(2), suffix_first ? 1 : 2) << suffix_first;
  }
}

TEST(CallIndex, ComparesBytesAsUnsignedCodes) {
  // A byte above 127 (a damaged record) sorts after every letter.
  IndexedLog b{false};
  // The literal is split because a hex escape takes in all hex digits that follow: unsplit, the 2
  // would become part of the byte's code. The prefix is still four characters long.
  b.add({"high",
         "\xC4"
         "2  ",
         "AB "});
  b.add({"K2AB", "K2  ", "AB "});
  EXPECT_EQ(b.index.entry_at(1), 2);
  EXPECT_EQ(b.index.entry_at(2), 1);
}

TEST(CallIndex, EmptyIndexGivesNoMatchAndTakesItsFirstEntryAtPositionOne) {
  InMemoryLog log;
  CallIndex index;
  // With no entries the first step is 0 and the position is capped to 0, which counts as below the
  // key. The walk then turns this into position 1 with direction -1, meaning "insert before
  // position 1".
  const SearchResult r = index.search("K2  ", "AB ", log, true);
  EXPECT_EQ(r.match, 0);
  EXPECT_EQ(r.position, 1);
  EXPECT_EQ(r.direction, -1);
  log.set_line(1, contest::LogLine(log_line_of({"K2AB", "K2  ", "AB "})));
  log.set_last(1);
  index.insert(1, "K2  ", "AB ", log, true);
  ASSERT_EQ(index.count(), 1);
  EXPECT_EQ(index.entry_at(1), 1);
}

TEST(CallIndex, RemoveShiftsDownAndRenumbersTheLastEntry) {
  IndexedLog b{true};
  // One shared prefix and rising suffixes, so at first position and entry number are the same.
  for (const char* s : {"AAA", "BBB", "CCC", "DDD", "EEE"}) b.add({s, "K2  ", s});
  // Entry 2 is deleted and entry 5 takes its number.
  b.index.remove(2, 5);
  // The order 1, 2, 3, 4, 5 loses its 2, and the 5 is then renamed: 1, 3, 4, 2. The renamed entry
  // keeps its place because its key is unchanged. The log lines are not moved here, so only entry
  // numbers are checked from now on.
  ASSERT_EQ(b.index.count(), 4);
  EXPECT_EQ(b.index.entry_at(1), 1);
  EXPECT_EQ(b.index.entry_at(2), 3);
  EXPECT_EQ(b.index.entry_at(3), 4);
  EXPECT_EQ(b.index.entry_at(4), 2);
  // A number that is not in the index leaves it as it was.
  b.index.remove(9, 4);
  // Entry 4 is in the index, yet it is not renumbered to 9: renumbering happens only after entry n
  // has been found and erased.
  ASSERT_EQ(b.index.count(), 4);
  EXPECT_EQ(b.index.entry_at(3), 4);
  // The newest entry removed (undo): nothing to renumber.
  b.index.remove(4, 4);
  // Erasing 4 from 1, 3, 4, 2 leaves 1, 3, 2, with no 4 left for the renumbering to find.
  ASSERT_EQ(b.index.count(), 3);
  EXPECT_EQ(b.index.entry_at(3), 2);
}

}  // namespace
}  // namespace logger
