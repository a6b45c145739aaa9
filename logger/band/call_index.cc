#include "logger/band/call_index.h"

#include <algorithm>

#include "logger/band/in_memory_log.h"

namespace logger {
namespace {

// Byte-wise comparison of two texts on unsigned codes; a text that is a
// prefix of the other is the lower one. Returns -1, 0 or 1.
int compare_bytes(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Characters [start, start + n) of a text, fewer when it is shorter.
std::string_view slice(std::string_view s, std::size_t start, std::size_t n) {
  if (start >= s.size()) return {};
  return s.substr(start, n);
}

}  // namespace

SearchResult CallIndex::search(std::string_view prefix, std::string_view suffix,
                               const InMemoryLog& log, bool suffix_first) const {
  const int n = count();
  const std::string_view key_head = slice(suffix, 0, 3);
  SearchResult r;
  r.position = 1;
  r.direction = 1;

  // One comparison of the key with the entry at position p: sets the
  // direction towards the key, or the match.
  auto compare_at = [&](int p) {
    ++r.comparisons;
    if (p > n) {
      r.direction = -1;
      return;
    }
    if (p < 1) {  // only an empty index gets here: no entry, below every key
      r.direction = 1;
      return;
    }
    const contest::LogLine& line = log.line(entries_[p]);
    const std::string_view stored_prefix = line.prefix();
    const std::string_view stored_head = line.key_suffix();
    int c;
    if (suffix_first) {
      c = compare_bytes(key_head, stored_head);
      if (c == 0) c = compare_bytes(prefix, stored_prefix);
    } else {
      c = compare_bytes(prefix, stored_prefix);
      if (c == 0) c = compare_bytes(key_head, stored_head);
    }
    if (c > 0) {
      r.direction = 1;
    } else if (c < 0) {
      r.direction = -1;
    } else {
      r.match = p;
    }
  };

  // Halving phase: steps of N/2, N/4, ... down to 1 (run once even when the
  // first step is already 0).
  int step = n / 2;
  int halvings = 0;
  for (;;) {
    ++halvings;
    r.position += r.direction * step;
    if (r.position > n) r.position = n;
    compare_at(r.position);
    if (r.match != 0) return r;
    step /= 2;
    if (step == 0) break;
  }

  // Walk phase: one position at a time towards the key, at most
  // halvings + 1 rounds.
  for (int round = 0; round <= halvings; ++round) {
    if (r.position == 1 && r.direction == -1) break;
    if (r.position == 0) {
      r.position = 1;
      r.direction = -1;
      break;
    }
    if (r.position == n && r.direction == 1) break;
    r.position += r.direction;
    compare_at(r.position);
    if (r.match != 0) break;
  }
  return r;
}

void CallIndex::insert(int entry, std::string_view prefix, std::string_view suffix,
                       const InMemoryLog& log, bool suffix_first) {
  const SearchResult r = search(prefix, suffix, log, suffix_first);
  int position = r.position;
  if (r.direction == 1) ++position;
  // The search never leaves the range 1..count + 1 for the insertion place;
  // keep it there so no position outside the index is ever written.
  position = std::clamp(position, 1, count() + 1);
  entries_.insert(entries_.begin() + position, static_cast<int16_t>(entry));
}

void CallIndex::remove(int n, int last) {
  const int total = count();
  for (int j = 1; j <= total; ++j) {
    if (entries_[j] != n) continue;
    entries_.erase(entries_.begin() + j);
    for (int k = 1; k < total; ++k) {
      if (entries_[k] == last) entries_[k] = static_cast<int16_t>(n);
    }
    return;
  }
}

}  // namespace logger
