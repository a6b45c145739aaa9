#include "logger/entry/parsing.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "aids/data_file.h"
#include "contest/contest_file.h"
#include "logger/entry/call_check.h"
#include "logger/screen/logging_screen.h"

namespace logger {
namespace {

bool first_is(const WordState& w, char c) { return !w.text.empty() && w.text[0] == c; }

std::string padded(std::string_view s, std::size_t width) {
  std::string out(s);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

}  // namespace

WordClass classify_word(const WordState& w, int16_t x, bool manual_time) {
  using contest::includes_kind;
  const int n = w.length, l = w.letters, d = w.digits, f = w.first_class;
  const bool sections_or_field_day =
      includes_kind(x, contest::kSections) || includes_kind(x, contest::kFieldDay);
  // Code 0 stands for a key without a character (an arrow key, a
  // character the PC character set lacks): no value holds it, though a
  // Field Day class or a call sign after its slash would take any other.
  if (w.text.find('\0') != std::string::npos) return WordClass::kIgnored;

  if (f == 1 && d >= 1 && d <= 3 && d == n) return WordClass::kRst;
  if (sections_or_field_day && (l == 2 || l == 3) && l == n) return WordClass::kExchange;
  if (includes_kind(x, contest::kGridSquares) && f == -1 && l == 2 && d == 2 && n == 4)
    return WordClass::kExchange;
  if (includes_kind(x, contest::kWorldZones) && first_is(w, 'Z') && d == 2 && n == 3)
    return WordClass::kExchange;
  if (includes_kind(x, contest::kFieldDay) && f == 1 && (d == 1 || d == 2) && l == 1)
    return WordClass::kRst;
  if (includes_kind(x, contest::kSerialNumbers) && first_is(w, 'S') && l == 1 && d >= 1 && d <= 4 &&
      l + d == n)
    return WordClass::kExchange;
  if (f == -1 && l >= 3 && l <= 5 && (d == 1 || d == 2) && (l + d == n || w.slash))
    return WordClass::kCallSign;
  if (f == 1 && l >= 2 && l <= 5 && d == 2 && (l + d == n || w.slash)) return WordClass::kCallSign;
  if (manual_time && d == 4 && (n == 4 || (n == 5 && w.colon))) return WordClass::kManualTime;
  return WordClass::kIgnored;
}

bool may_become_call_sign(const WordState& w) {
  const int l = w.letters, d = w.digits;
  if (w.length == 0) return true;
  if (w.first_class == 0 || l > 5 || d > 2) return false;
  if (!std::all_of(w.text.begin(), w.text.end(), aids::is_call_char)) return false;
  if (!w.slash) return true;
  // The counts are those of the characters before the slash.
  if (w.first_class == -1) return l >= 3 && d >= 1;
  return l >= 2 && d == 2;
}

void parse_word(const WordState& word, const contest::Settings& contest, const Modes& modes,
                const Band& band, CurrentContact& contact, LoggingScreen& screen,
                const aids::Countries* countries) {
  const std::string& w = word.text;
  switch (classify_word(word, contest.exchange_code, modes.manual_time)) {
    case WordClass::kRst:
      // A Field Day class may be longer than the 4-character slot: the value
      // keeps the whole word, the echo shows its first 4 characters.
      contact.rst = padded(w, 4);
      screen.echo_rst(std::string_view(contact.rst).substr(0, 4));
      break;
    case WordClass::kExchange: {
      // Only a serial number S1234 has 5 characters; the S goes.
      std::string_view value = w;
      if (value.size() == 5) value.remove_prefix(1);
      contact.exchange = padded(value, 4);
      screen.echo_exchange(contact.exchange);
      break;
    }
    case WordClass::kCallSign:
      check_call_sign(word, band, contact, screen, countries);
      break;
    case WordClass::kManualTime:
      // Not checked: 9999 gives 99:99.
      contact.time = w.substr(0, 2) + ":" + w.substr(w.size() - 2);
      break;
    case WordClass::kIgnored:
      break;
  }
}

}  // namespace logger
