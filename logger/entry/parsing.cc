#include "logger/entry/parsing.h"

#include <string>
#include <string_view>

#include "contest/contest_file.h"
#include "logger/contacts/call_check.h"
#include "logger/logger.h"

namespace logger {
namespace {

bool first_is(const WordState& w, char c) { return !w.text.empty() && w.text[0] == c; }

std::string padded(std::string_view s, std::size_t width) {
  std::string out(s);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

// Row 17 is the echo row: values blink in reverse video at their column.
void echo(Logger& lg, int column, std::string_view text) {
  console::Screen& screen = lg.con.screen;
  screen.set_cursor(17, column);
  screen.set_colour(16, 7);
  lg.con.print().text(text);
  screen.normal_video();
}

}  // namespace

WordClass classify_word(const WordState& w, int16_t x, bool manual_time) {
  using contest::includes_kind;
  const int n = w.length, l = w.letters, d = w.digits, f = w.first_class;
  const bool sections_or_field_day =
      includes_kind(x, contest::kSections) || includes_kind(x, contest::kFieldDay);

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

void parse_word(Logger& lg) {
  const std::string& w = lg.word.text;
  switch (classify_word(lg.word, lg.settings.exchange_code, lg.manual_time)) {
    case WordClass::kRst:
      // A Field Day class may be longer than the 4-character slot: the value
      // keeps the whole word, the echo shows its first 4 characters.
      lg.contact.rst = padded(w, 4);
      echo(lg, 25, std::string_view(lg.contact.rst).substr(0, 4));
      break;
    case WordClass::kExchange: {
      // Only a serial number S1234 has 5 characters; the S goes.
      std::string_view value = w;
      if (value.size() == 5) value.remove_prefix(1);
      lg.contact.exchange = padded(value, 4);
      echo(lg, 33, lg.contact.exchange);
      break;
    }
    case WordClass::kCallSign:
      check_call_sign(lg);
      break;
    case WordClass::kManualTime:
      // Not checked: 9999 gives 99:99.
      lg.contact.time = w.substr(0, 2) + ":" + w.substr(w.size() - 2);
      break;
    case WordClass::kIgnored:
      break;
  }
}

}  // namespace logger
