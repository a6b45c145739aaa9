/*
 * Packs the calls and exchanges of a text into one string with a sorted table of offsets, then
 * answers lookups by binary search. The constructor does the parsing, sorting and removal of
 * duplicates; load() adds reading the file and refusing an empty result. exchange_of() depends on
 * that order and on folding its argument just as the constructor folds the listed calls.
 */
#include "aids/call_history.h"

#include <algorithm>

#include "console/ascii.h"

namespace aids {

CallHistory::CallHistory(std::string_view text) {
  text_.reserve(text.size());
  int line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without a line end takes all that is left; npos + 1 would wrap to 0 and the loop
    // would never end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.front() == '#') continue;
    if (trimmed(line).empty()) continue;
    const std::size_t comma = line.find(',');
    const std::string_view call = trimmed(line.substr(0, comma));
    std::string_view exchange;
    if (comma != std::string_view::npos) {
      const std::string_view rest = line.substr(comma + 1);
      exchange = trimmed(rest.substr(0, rest.find(',')));
    }
    const std::string upper = console::ascii_upper(call);
    // all_of is true of an empty range, so an empty call needs its own test.
    if (upper.empty() || !std::all_of(upper.begin(), upper.end(), is_call_char)) {
      problems_.add(line_number, upper.empty() ? "no call before the ','" : "not a call sign");
      continue;
    }
    Entry e;
    // Offsets, unlike views, stay right when text_ is copied or moved along with the object.
    e.call = static_cast<std::uint32_t>(text_.size());
    e.call_size = static_cast<std::uint32_t>(upper.size());
    text_ += upper;
    e.exchange = static_cast<std::uint32_t>(text_.size());
    e.exchange_size = static_cast<std::uint32_t>(exchange.size());
    text_ += exchange;
    entries_.push_back(e);
  }
  // Stable: of a call listed twice, the first comes first and is kept.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [this](const Entry& a, const Entry& b) { return call(a) < call(b); });
  // std::unique compares only neighbours, so it must follow the sort. The characters of a dropped
  // entry stay in text_.
  entries_.erase(std::unique(entries_.begin(), entries_.end(),
                             [this](const Entry& a, const Entry& b) { return call(a) == call(b); }),
                 entries_.end());
  entries_.shrink_to_fit();
}

std::optional<CallHistory> CallHistory::load(const std::string& path, std::string& error) {
  std::optional<std::string> bytes = read_data_file(path, error);
  if (!bytes) return std::nullopt;
  CallHistory history(*bytes);
  // Lines noted as problems do not fail the load as long as one call remains.
  if (history.size() == 0) {
    error = path + " holds no call";
    return std::nullopt;
  }
  return history;
}

std::optional<std::string_view> CallHistory::exchange_of(std::string_view raw) const {
  const std::string wanted = console::ascii_upper(trimmed(raw));
  const auto at =
      std::lower_bound(entries_.begin(), entries_.end(), wanted,
                       [this](const Entry& e, const std::string& c) { return call(e) < c; });
  // lower_bound may stop at a later call: W1A lands on W1AW when only that is listed.
  if (at == entries_.end() || call(*at) != wanted) return std::nullopt;
  // The view points into text_, so it must not outlive this object.
  return std::string_view(text_.data() + at->exchange, at->exchange_size);
}

}  // namespace aids
