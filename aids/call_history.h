// A call history file: the exchange each call sent before, for showing
// when the call is checked. Lines "CALL,EXCHANGE[,more]" (what follows the
// exchange is not used); blank lines and lines whose first character is '#'
// are left out; blanks and a CR around each field are ignored, lower case
// is taken as upper case in the call. Debian's hamradio-files ships one
// (WAG_call_history.txt: calls and their DOKs).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aids/data_file.h"

namespace aids {

class CallHistory {
 public:
  // The calls of a call history's text. A line without a call, or whose
  // call is not letters, digits and '/', is left out and noted in
  // problems(). A call listed twice keeps its first exchange.
  explicit CallHistory(std::string_view text);

  // Reads the call history at `path`. Nothing, with `error` set to a
  // message naming the file, when it cannot be read or holds no call.
  static std::optional<CallHistory> load(const std::string& path, std::string& error);

  std::size_t size() const { return entries_.size(); }
  const LineProblems& problems() const { return problems_; }

  // The exchange the history holds for `call` (in any case, exactly as
  // listed; it may be empty); nothing when the call is not listed.
  std::optional<std::string_view> exchange_of(std::string_view call) const;

 private:
  struct Entry {
    std::uint32_t call, call_size, exchange, exchange_size;  // in text_
  };
  std::string_view call(const Entry& e) const { return {text_.data() + e.call, e.call_size}; }

  // The calls and exchanges one after another; entries sorted by call.
  std::string text_;
  std::vector<Entry> entries_;
  LineProblems problems_;
};

}  // namespace aids
