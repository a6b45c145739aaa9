#include "aids/check_partial.h"

#include <algorithm>
#include <cstdint>

#include "aids/signals_blocked.h"
#include "console/ascii.h"

namespace aids {

namespace {

// Call characters as the digits of a code: letters 0-25, digits 26-35, '/'
// 36.
constexpr std::uint32_t kCallChars = 37;

std::uint32_t code_of(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint32_t>(c - 'A');
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0' + 26);
  return 36;
}

// The code of the n call characters at s.
std::uint32_t code_of(const char* s, std::size_t n) {
  std::uint32_t code = 0;
  for (std::size_t i = 0; i < n; ++i) code = code * kCallChars + code_of(s[i]);
  return code;
}

// The calls placed on a row of `width` columns, one blank apart: the one
// rule by which matches() and the row's layout fit calls to the row.
class RowFit {
 public:
  explicit RowFit(int width) : width_(static_cast<std::size_t>(std::max(width, 0))) {}
  // Whether a call of `length` fits in what is left of the row (after a
  // blank, unless it is the first); it is then taken.
  bool take(std::size_t length) {
    const std::size_t needed = taken_ == 0 ? length : length + 1;
    if (used_ + needed > width_) return false;
    used_ += needed;
    ++taken_;
    return true;
  }
  // Whether a call of `length` could fit on the row at all.
  bool fits_alone(std::size_t length) const { return length <= width_; }

 private:
  std::size_t width_;
  std::size_t used_ = 0;  // columns taken, with the blank before each call after the first
  std::size_t taken_ = 0;
};

}  // namespace

MasterList::MasterList(std::string_view text) {
  auto calls = std::make_shared<Calls>();
  std::vector<char>& chars = calls->chars;
  std::vector<std::uint32_t>& starts = calls->starts;
  // Room for every byte: the calls are written in place, then cut to size.
  chars.resize(text.size());
  std::size_t used = 0;
  starts.reserve(text.size() / 4 + 1);
  starts.push_back(0);
  int line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const std::size_t end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!raw.empty() && raw.front() == '#') continue;
    const std::string_view call = trimmed(raw);
    if (call.empty()) continue;
    bool good = true;
    for (std::size_t i = 0; i < call.size(); ++i) {
      const char c = console::ascii_upper(call[i]);
      good = good && is_call_char(c);
      chars[used + i] = c;
    }
    if (!good) {
      problems_.add(line_number, "not a call sign");
      continue;
    }
    used += call.size();
    starts.push_back(static_cast<std::uint32_t>(used));
  }
  chars.resize(used);
  chars.shrink_to_fit();
  starts.shrink_to_fit();
  calls_ = std::move(calls);
  // The thread holds its own share of the calls; the index's future joins
  // it when the last copy of the list goes.
  index_ = std::make_shared<Building>();
  index_->future = with_signals_blocked([this] {
    return std::async(std::launch::async, [calls = calls_] { return index_of(*calls); }).share();
  });
}

const MasterList::Index& MasterList::index() const {
  const Index* ready = index_->ready.load(std::memory_order_acquire);
  if (ready == nullptr) {
    ready = index_->future.get().get();
    index_->ready.store(ready, std::memory_order_release);
  }
  return *ready;
}

std::shared_ptr<const MasterList::Index> MasterList::index_of(const Calls& calls) {
  auto built = std::make_shared<Index>();
  std::vector<std::uint32_t> last(kCallChars * kCallChars * kCallChars);
  index_codes(calls, built->pairs, 2, last);
  index_codes(calls, built->triples, 3, last);
  return built;
}

void MasterList::index_codes(const Calls& calls, Postings& postings, std::size_t n,
                             std::vector<std::uint32_t>& last) {
  std::uint32_t codes = 1;
  for (std::size_t i = 0; i < n; ++i) codes *= kCallChars;
  // Each call goes once under each of its codes: `last` keeps the call that
  // a code was last taken for.
  auto each_code = [&](auto&& take) {
    std::fill(last.begin(), last.begin() + codes, UINT32_MAX);
    for (std::uint32_t i = static_cast<std::uint32_t>(calls.size()); i-- > 0;) {
      const std::string_view c = calls.call(i);
      for (std::size_t at = 0; at + n <= c.size(); ++at) {
        const std::uint32_t code = code_of(c.data() + at, n);
        if (last[code] == i) continue;
        last[code] = i;
        take(code, i);
      }
    }
  };
  // first[code] counts up to the end of the code's calls, then the calls go
  // in from the last one back, each step moving it down: it ends at their
  // start, with the calls in the list's order.
  std::vector<std::uint32_t>& first = postings.first;
  first.assign(codes + 1, 0);
  each_code([&](std::uint32_t code, std::uint32_t) { ++first[code]; });
  for (std::uint32_t code = 1; code <= codes; ++code) first[code] += first[code - 1];
  postings.calls.resize(first[codes]);
  each_code([&](std::uint32_t code, std::uint32_t i) { postings.calls[--first[code]] = i; });
}

std::optional<MasterList> MasterList::load(const std::string& path, std::string& error) {
  std::optional<std::string> bytes = read_data_file(path, error);
  if (!bytes) return std::nullopt;
  MasterList list(*bytes);
  if (list.size() == 0) {
    error = path + " holds no call";
    return std::nullopt;
  }
  return list;
}

std::vector<std::string_view> MasterList::matches(std::string_view partial, int width) const {
  std::vector<std::string_view> found;
  const std::string needle = console::ascii_upper(partial);
  if (needle.empty() || !std::all_of(needle.begin(), needle.end(), is_call_char)) return found;

  // The calls to look at: those of the partial's rarest pair or triple, or
  // for one character every call.
  const Calls& calls = *calls_;
  const std::uint32_t* candidates = nullptr;
  std::size_t candidate_count = calls.size();
  if (needle.size() >= 2) {
    const Index& index = this->index();
    const Postings& postings = needle.size() == 2 ? index.pairs : index.triples;
    const std::size_t n = needle.size() == 2 ? 2 : 3;
    for (std::size_t at = 0; at + n <= needle.size(); ++at) {
      const std::uint32_t code = code_of(needle.data() + at, n);
      const std::size_t calls = postings.first[code + 1] - postings.first[code];
      if (candidates == nullptr || calls < candidate_count) {
        candidates = postings.calls.data() + postings.first[code];
        candidate_count = calls;
      }
    }
  }
  RowFit row(width);
  for (std::size_t k = 0; k < candidate_count; ++k) {
    const std::string_view c = calls.call(candidates != nullptr ? candidates[k] : k);
    if (needle.size() > 2 && c.find(needle) == std::string_view::npos) continue;
    if (needle.size() == 1 && c.find(needle[0]) == std::string_view::npos) continue;
    if (!row.fits_alone(c.size())) continue;
    if (!row.take(c.size())) break;
    found.push_back(c);
  }
  return found;
}

PartialRow lay_out_partial_row(const std::vector<std::string_view>& calls, int width) {
  PartialRow row;
  row.text.reserve(static_cast<std::size_t>(std::max(width, 0)));
  RowFit fit(width);
  for (std::string_view call : calls) {
    if (!fit.take(call.size())) break;
    if (!row.calls.empty()) row.text.push_back(' ');
    row.calls.push_back({static_cast<int>(row.text.size()) + 1, call});
    row.text.append(call);
  }
  row.text.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return row;
}

}  // namespace aids
