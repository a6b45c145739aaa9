#include "logger/entry/call_check.h"

#include <optional>
#include <string>

#include "aids/call_history.h"
#include "aids/countries.h"
#include "contest/log_line.h"
#include "logger/band/band.h"
#include "logger/screen/logging_screen.h"

namespace logger {

CallSplit split_call(std::string_view word, int digits) {
  CallSplit split;
  const std::size_t n = word.size();

  // The prefix runs up to and including the character that uses up the
  // digit count; every character that sorts before "A" counts as one.
  // Positions past the end of the word are empty texts, which also sort
  // before "A".
  std::string prefix;
  std::size_t i = 1;
  bool stopped = false;
  for (i = 1; i <= 4; ++i) {
    if (i <= n) prefix.push_back(word[i - 1]);
    if (i > n || static_cast<unsigned char>(word[i - 1]) < 'A') --digits;
    if (digits <= 0) {
      stopped = true;
      break;
    }
  }
  if (!stopped) return split;  // kCleared

  prefix.resize(4, ' ');
  split.prefix = prefix;
  if (i >= n) {
    split.outcome = CallSplit::Outcome::kPrefixOnly;
    return split;
  }

  std::string suffix(word.substr(i));
  if (suffix.size() == 1) {
    suffix += "  ";
  } else if (suffix.size() == 2) {
    suffix += " ";
  } else if (word.find('/') != std::string_view::npos) {
    // A slash within the first three characters of the suffix is pushed to
    // position 4, so the designator stays out of the call key.
    for (std::size_t j = 0; j < 3 && j < suffix.size(); ++j) {
      if (suffix[j] == '/') suffix.insert(j, 1, ' ');
    }
    if (suffix.size() < kMaxSuffixLength) suffix.resize(kMaxSuffixLength, ' ');
  }
  if (suffix.size() > kMaxSuffixLength) suffix.resize(kMaxSuffixLength);
  split.suffix = suffix;
  split.outcome = CallSplit::Outcome::kSearch;
  return split;
}

void check_call_sign(const WordState& word, const Band& band, CurrentContact& contact,
                     LoggingScreen& screen, const aids::Countries* countries,
                     const aids::CallHistory* history) {
  const CallSplit split = split_call(word.text, word.digits);
  contact.prefix = split.prefix;
  contact.suffix = split.suffix;
  // The history of the call before: a call that is not searched leaves the
  // contact without one.
  if (history != nullptr) {
    const std::string text =
        split.outcome == CallSplit::Outcome::kSearch ? history_text(*history, word.text) : "";
    if (text.empty()) {
      screen.clear_history();
    } else {
      screen.show_history(text);
    }
  }
  if (split.outcome != CallSplit::Outcome::kSearch) return;

  const int entry = band.entry_with_call_key(contact.prefix, contact.suffix);
  screen.echo_call(contest::call_display_form(contact.prefix, contact.suffix));
  // The country of the call as typed: its portable designators tell where
  // it is.
  if (countries != nullptr) show_country(*countries, word.text, screen);
  if (entry == 0) {
    screen.show_no_match();
  } else {
    screen.show_dupe(band.log().line(entry), entry);
  }
}

void show_country(const aids::Countries& countries, std::string_view call, LoggingScreen& screen) {
  screen.show_country(aids::country_text(countries.lookup(call)));
}

std::string history_text(const aids::CallHistory& history, std::string_view call) {
  const std::optional<std::string_view> exchange = history.exchange_of(call);
  if (!exchange) return "";
  return "HISTORY " + std::string(call) + ": " + std::string(*exchange);
}

}  // namespace logger
