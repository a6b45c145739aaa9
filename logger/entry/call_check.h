// The call sign check: split a typed call into call prefix and call suffix,
// search the sorted call index, show the result on rows 17 and 18.
#pragma once

#include <string>
#include <string_view>

#include "logger/entry/entry_state.h"

namespace aids {
class CallHistory;
class Countries;
}  // namespace aids

namespace logger {

class Band;
class LoggingScreen;

struct CallSplit {
  enum class Outcome {
    kCleared,     // digits beyond the fourth character: prefix and suffix empty
    kPrefixOnly,  // nothing follows the prefix: no search, nothing shown
    kSearch,      // prefix and suffix set: search and show
  };
  Outcome outcome = Outcome::kCleared;
  std::string prefix;  // 4 characters (empty when cleared)
  std::string suffix;  // 3 to 7 characters (empty unless kSearch)
};

// The suffix is cut to this width: the record field and the display form
// hold no more.
inline constexpr std::size_t kMaxSuffixLength = 7;

// Splits `word` (upper case) with `digits` counted digits (those typed
// before any slash).
CallSplit split_call(std::string_view word, int digits);

// The check of `word` as a call sign: sets the contact's call, searches the
// band's call index and shows the display form and the no-match line or
// the dupe warning; with a country file, the call's country beside them;
// with a call history, the exchange it holds for the call on row 15 (blank
// when it lists none, or the word is no call to search).
void check_call_sign(const WordState& word, const Band& band, CurrentContact& contact,
                     LoggingScreen& screen, const aids::Countries* countries = nullptr,
                     const aids::CallHistory* history = nullptr);

// Row 16, columns 1-40: the country of `call` (as typed, with its portable
// designators) by the country file.
void show_country(const aids::Countries& countries, std::string_view call, LoggingScreen& screen);

// Row 15's text for `call` by the call history: "HISTORY K2AB: 1D NNJ",
// or nothing when the history does not list the call.
std::string history_text(const aids::CallHistory& history, std::string_view call);

}  // namespace logger
