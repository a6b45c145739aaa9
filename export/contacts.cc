/*
 * Turns the raw text fields of logged contest entries into contacts fit for a submission file, in
 * two passes. make_contacts checks every entry, reports those it leaves out, and sorts small
 * references to the rest by UTC minute; contact_of later rereads one referenced entry and builds
 * its full form. Both need the same unchanged log and the same rules, because a reference holds
 * only a position in log.bands and an entry number, and contact_of repeats none of the checks. The
 * helpers keep no state between calls.
 */
#include "export/contacts.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <tuple>

#include "console/ascii.h"
#include "contest/band_log.h"
#include "contest/contest_file.h"
#include "contest/log_line.h"

namespace contest_export {
namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }
bool letter(char c) { return c >= 'A' && c <= 'Z'; }

// Checks nothing: the caller must already know that both characters exist and are digits.
int two_digits(std::string_view s, std::size_t at) {
  return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

bool all_of(std::string_view s, bool (*pred)(char)) {
  // std::all_of is true for an empty range, so the first test is what keeps an empty word from
  // matching.
  return !s.empty() && std::all_of(s.begin(), s.end(), pred);
}

// A field without its padding: the zero bytes at its end (a record cut by
// the end of its file reads on as zero bytes), then blanks at both ends. A
// zero byte anywhere else stays, as the byte it is.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.back() == '\0') s.remove_suffix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  // The result points into the caller's bytes and must not outlive them. The order of the loops
  // matters: "AB" followed by blanks and then zero bytes becomes "AB", but in "AB", zero byte,
  // blank, the zero byte survives.
  return s;
}

// The civil day of a date; not ok() for a date that is no real day.
std::chrono::year_month_day civil_day(int year, int month, int day) {
  // Building the value checks nothing: 02-30 is accepted here and only ok() tells that it is no
  // real day.
  return {std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
          std::chrono::day{static_cast<unsigned>(day)}};
}

// In double quotes, bytes that do not print shown as \xNN.
std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (const char c : s) {
    // Where char is signed, bytes from 128 up are negative; without the cast they would index kHex
    // out of bounds below.
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b >= 127) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      // High half first: byte 233 gives 14 and 9, shown as \xE9.
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A byte that no field of a submission file may hold: a control character,
// DEL or a byte of the upper half of the PC character set.
bool unprintable(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 32 || b >= 127;
}

bool any_unprintable(std::string_view s) { return std::any_of(s.begin(), s.end(), unprintable); }

// The ARRL and RAC sections.
constexpr std::string_view kArrlRacSections[] = {
    // ARRL, by call area
    "CT", "EMA", "ME", "NH", "RI", "VT", "WMA",                                 // 1
    "ENY", "NLI", "NNJ", "NNY", "SNJ", "WNY",                                   // 2
    "DE", "EPA", "MDC", "WPA",                                                  // 3
    "AL", "GA", "KY", "NC", "NFL", "PR", "SC", "SFL", "TN", "VA", "VI", "WCF",  // 4
    "AR", "LA", "MS", "NM", "NTX", "OK", "STX", "WTX",                          // 5
    "EB", "LAX", "ORG", "PAC", "SB", "SCV", "SDG", "SF", "SJV", "SV",           // 6
    "AK", "AZ", "EWA", "ID", "MT", "NV", "OR", "UT", "WWA", "WY",               // 7
    "MI", "OH", "WV",                                                           // 8
    "IL", "IN", "WI",                                                           // 9
    "CO", "IA", "KS", "MN", "MO", "ND", "NE", "SD",                             // 0
    // RAC (GTA is the older name of GH)
    "AB", "BC", "GH", "GTA", "MB", "NB", "NL", "NS", "ONE", "ONN", "ONS", "PE", "QC", "SK", "TER"};

// One or two digits as a number.
int small_number(std::string_view s) {
  // Takes digits only, and a leading zero is harmless: "05" gives 5.
  int n = 0;
  for (const char c : s) n = n * 10 + (c - '0');
  return n;
}

bool grid_letter(char c) { return c >= 'A' && c <= 'R'; }

}  // namespace

std::optional<DateTime> read_log_date_time(std::string_view date, std::string_view time) {
  // The length is settled before any character is indexed. The fields are not trimmed, so a padded
  // date or time is refused.
  if (date.size() != 8 || date[2] != '-' || date[5] != '-') return std::nullopt;
  // two_digits subtracts '0' blindly, so a blank in place of a leading zero has to be refused
  // here.
  for (const std::size_t i : {0, 1, 3, 4, 6, 7})
    if (!digit(date[i])) return std::nullopt;
  if (time.size() != 5 || time[2] != ':') return std::nullopt;
  for (const std::size_t i : {0, 1, 3, 4})
    if (!digit(time[i])) return std::nullopt;
  DateTime t;
  t.month = two_digits(date, 0);
  t.day = two_digits(date, 3);
  const int yy = two_digits(date, 6);
  t.year = yy >= 80 ? 1900 + yy : 2000 + yy;
  t.hour = two_digits(time, 0);
  t.minute = two_digits(time, 3);
  // Leap years count: 02-29-24 passes, 02-29-23 does not.
  if (!civil_day(t.year, t.month, t.day).ok()) return std::nullopt;
  // Only upper limits are needed, since two digits are never negative.
  if (t.hour > 23 || t.minute > 59) return std::nullopt;
  return t;
}

DateTime add_minutes(const DateTime& t, int minutes) {
  using namespace std::chrono;
  // t.minute + minutes may be negative or far above 59; summing everything as one point in time
  // does all the carrying. The date in `t` must be a real one.
  const sys_time<std::chrono::minutes> at = sys_days(civil_day(t.year, t.month, t.day)) +
                                            hours(t.hour) +
                                            std::chrono::minutes(t.minute + minutes);
  // floor rounds towards the past, which matters before 1970: one minute before the epoch belongs
  // to 1969-12-31 and leaves 1439 minutes, 23:59. Rounding towards zero would give the wrong day
  // and a negative time.
  const sys_days day = floor<days>(at);
  const year_month_day date(day);
  const hh_mm_ss<std::chrono::minutes> time(at - day);
  DateTime out;
  out.year = static_cast<int>(date.year());
  out.month = static_cast<int>(static_cast<unsigned>(date.month()));
  out.day = static_cast<int>(static_cast<unsigned>(date.day()));
  out.hour = static_cast<int>(time.hours().count());
  out.minute = static_cast<int>(time.minutes().count());
  return out;
}

int minutes_since_epoch(const DateTime& t) {
  using namespace std::chrono;
  const sys_days day(civil_day(t.year, t.month, t.day));
  // 1440 is the minutes in a day: 1970-01-02 01:05 gives 1440 + 60 + 5 = 1505.
  return static_cast<int>(day.time_since_epoch().count()) * 1440 + t.hour * 60 + t.minute;
}

DateTime date_time_at(int minutes_since_epoch) {
  return add_minutes({1970, 1, 1, 0, 0}, minutes_since_epoch);
}

bool has_signal_report(int16_t exchange_code) {
  return !contest::includes_kind(exchange_code, contest::kFieldDay);
}

bool has_exchange(int16_t code) {
  using contest::includes_kind;
  // Decided before the kinds are asked, so the answer does not depend on what includes_kind says
  // of this code.
  if (code == contest::kWpxPrefixes) return false;
  for (const int kind : {contest::kSections, contest::kGridSquares, contest::kWorldZones,
                         contest::kFieldDay, contest::kSerialNumbers})
    if (includes_kind(code, kind)) return true;
  return false;
}

bool is_arrl_rac_section(std::string_view abbreviation) {
  // An exact comparison with capitals; contact_of raises the exchange to capitals before it gets
  // here.
  return std::find(std::begin(kArrlRacSections), std::end(kArrlRacSections), abbreviation) !=
         std::end(kArrlRacSections);
}

std::string operator_as_typed(std::string_view field) {
  std::string out;
  for (const char c : trimmed(field)) {
    if (c == '\b') {
      // A Backspace with nothing before it is dropped; pop_back on an empty string would be
      // undefined.
      if (!out.empty()) out.pop_back();
    } else {
      out += c;
    }
  }
  // Trimmed again because a Backspace can lay bare a blank: "W2XY Q" and a Backspace leave "W2XY "
  // before this step.
  return std::string(trimmed(out));
}

ReceivedExchange received_exchange(int16_t code, std::string_view rst_field,
                                   std::string_view exchange_field, Zones zones) {
  using contest::includes_kind;
  ReceivedExchange r;
  const std::string rst(trimmed(rst_field));
  const std::string ex(trimmed(exchange_field));
  const bool field_day = includes_kind(code, contest::kFieldDay);
  // In Field Day this field holds the class, so the report stays empty and the class goes into the
  // exchange below.
  if (!field_day) r.rst = rst;
  // In a WPX contest the exchange field holds the call's own prefix: only
  // the signal report was received.
  if (code == contest::kWpxPrefixes) return r;

  // Several kinds may share a contest; the stored word's shape tells which
  // one it is, as it did when it was typed.
  const bool section = (includes_kind(code, contest::kSections) || field_day) &&
                       (ex.size() == 2 || ex.size() == 3) && all_of(ex, letter);
  // Any two capitals pass as a grid here. "ZZ99" is thus kept in the exchange, but the A to R test
  // below gives it no ADIF field.
  const bool grid = includes_kind(code, contest::kGridSquares) && ex.size() == 4 && letter(ex[0]) &&
                    letter(ex[1]) && digit(ex[2]) && digit(ex[3]);
  const bool zone = includes_kind(code, contest::kWorldZones) && ex.size() == 3 && ex[0] == 'Z' &&
                    digit(ex[1]) && digit(ex[2]);
  const bool serial = includes_kind(code, contest::kSerialNumbers) &&
                      ((ex.size() >= 2 && ex[0] == 'S' && all_of(ex.substr(1), digit)) ||
                       (ex.size() == 4 && all_of(ex, digit)));  // S1234 is stored as 1234
  std::string value = ex;
  // Drops the mark letter: "Z05" becomes "05" and "S23" becomes "23", while "1234" has none to
  // drop. A word of no expected shape stays whole.
  if (zone || (serial && ex[0] == 'S')) value = ex.substr(1);

  if (field_day && !rst.empty()) r.adif.emplace_back("CLASS", rst);
  // No word fits two of the four shapes, so at most one flag is set and the order of these
  // branches decides nothing.
  if (section) {
    if (is_arrl_rac_section(value)) r.adif.emplace_back("ARRL_SECT", value);
  } else if (grid) {
    // A grid square's field letters run from A to R.
    if (grid_letter(value[0]) && grid_letter(value[1])) r.adif.emplace_back("GRIDSQUARE", value);
  } else if (zone) {
    // The number serves only the range test; the text is written as stored, "05" with its zero.
    // "Z45" gets an ITUZ field under kItu but no field under kCq.
    const int number = small_number(value);
    if (zones == Zones::kCq && number >= 1 && number <= 40) r.adif.emplace_back("CQZ", value);
    if (zones == Zones::kItu && number >= 1 && number <= 90) r.adif.emplace_back("ITUZ", value);
  } else if (serial) {
    r.adif.emplace_back("SRX", value);
  }
  // Field Day joins class and section, "2A" and "NNJ" to "2A NNJ". With one of them missing the
  // other stands alone, without a stray blank.
  r.exchange = field_day && !rst.empty() ? (value.empty() ? rst : rst + " " + value) : value;
  return r;
}

namespace {

// Why `e` cannot stand as a contact, empty when it can.
std::string entry_fault(const LoggedEntry& e, int16_t code, const ContactRules& rules) {
  // make_contacts reads the same two fields again and dereferences the result untested, relying on
  // this check.
  if (!read_log_date_time(e.date, e.time))
    return "date " + quoted(e.date) + " or time " + quoted(e.time) + " cannot be read";
  // Compared in capitals, so "cw" passes. contact_of takes whatever is not CW as phone, which
  // holds only because other modes stop here.
  if (const std::string mode = console::ascii_upper(e.mode); mode != "PH" && mode != "CW")
    return "mode " + quoted(e.mode) + " is neither PH nor CW";
  const std::pair<const char*, std::string_view> fields[] = {{"call prefix", e.prefix},
                                                             {"call suffix", e.suffix},
                                                             {"exchange", e.exchange},
                                                             {"RST value", e.rst}};
  for (const auto& [name, value] : fields)
    if (any_unprintable(trimmed(value)))
      return std::string(name) + " " + quoted(value) + " holds a byte that is not printable ASCII";
  // Kept apart from the fields above because a Backspace is allowed here: the test runs on the
  // text after each one has been applied.
  if (any_unprintable(operator_as_typed(e.op)))
    return "operator call sign " + quoted(e.op) + " holds a byte that is not printable ASCII";
  if (trimmed(contest::call_display_form(e.prefix, e.suffix)).empty()) return "no call sign";
  if (!rules.whole_exchange) return "";

  const std::string_view rst = trimmed(e.rst), exchange = trimmed(e.exchange);
  const bool field_day = !has_signal_report(code);
  if (rst.empty()) return field_day ? "no Field Day class" : "no signal report";
  if (rst.find(' ') != std::string::npos) return "RST value " + quoted(e.rst) + " is not one word";
  // Three cases: a contest with an exchange needs exactly one word, a WPX contest may hold
  // anything printable since received_exchange ignores it, and any other contest must leave the
  // field blank.
  if (has_exchange(code)) {
    if (exchange.empty()) return "no exchange";
    if (exchange.find(' ') != std::string::npos)
      return "exchange " + quoted(e.exchange) + " is not one word";
  } else if (code != contest::kWpxPrefixes && !exchange.empty()) {
    return "exchange " + quoted(e.exchange) + " in a contest without one";
  }
  return "";
}

}  // namespace

std::string entry_place(const LoggedEntry& entry) {
  std::string place = "band ";
  place += entry.band;
  place += " (";
  place += entry.file;
  place += "), entry ";
  return place + std::to_string(entry.number);
}

WrittenFrequency written_frequency(const LoggedEntry& entry, const contest::BandInfo& band) {
  // A blank field is the normal case, not a fault, so it gives no note.
  if (trimmed(entry.frequency).empty()) return {band, ""};
  const std::optional<long> khz = contest::stored_frequency_khz(entry.frequency);
  if (!khz)
    return {band, "frequency field " + quoted(entry.frequency) +
                      " is not a whole number of kHz; written at the band's frequency"};
  contest::BandInfo at = contest::band_at_khz(*khz);
  // The bands are compared by ADIF name. Without the empty test, a frequency in no named band
  // would match a band whose own name is empty.
  if (at.adif_band.empty() || at.adif_band != band.adif_band)
    return {band, "frequency " + std::to_string(*khz) +
                      " kHz lies outside the band; written at the band's frequency"};
  return {at, ""};
}

Contacts make_contacts(const ContestLog& log, const ContactRules& rules) {
  const int16_t code = log.settings.exchange_code;
  Contacts out;
  // Counts all entries first so the vector is allocated once; skipped entries merely leave some
  // room unused.
  std::size_t entries = 0;
  for (const BandEntries& band : log.bands) entries += static_cast<std::size_t>(band.count());
  out.contacts.reserve(entries);
  for (std::size_t b = 0; b < log.bands.size(); ++b) {
    const BandEntries& band = log.bands[b];
    // Entry numbers start at 1, and the same number later fetches the entry again in contact_of.
    for (int n = 1; n <= band.count(); ++n) {
      const LoggedEntry e = band.entry(n);
      if (const std::string fault = entry_fault(e, code, rules); !fault.empty()) {
        out.skipped.push_back(entry_place(e) + ": " + fault + "; skipped");
        continue;
      }
      const DateTime logged = *read_log_date_time(e.date, e.time);
      // The offset is subtracted because it tells how far the log's clock ran ahead: 01-01-24
      // 00:30 with an offset of 60 becomes 23:30 on 12-31-23. On plain minute counts no carrying
      // is needed.
      out.contacts.push_back({minutes_since_epoch(logged) - rules.utc_offset_minutes,
                              static_cast<uint32_t>(b), static_cast<uint16_t>(n)});
    }
  }
  // Entries go in band-list order, so the band's place orders them as its
  // band index does.
  std::sort(out.contacts.begin(), out.contacts.end(), [](const ContactRef& a, const ContactRef& b) {
    // Band and number together are unique, so no two references compare equal and the order is
    // fixed although std::sort is not stable.
    return std::tie(a.utc_minutes, a.band, a.number) < std::tie(b.utc_minutes, b.band, b.number);
  });
  return out;
}

Contact contact_of(const ContestLog& log, const ContactRef& ref, const ContactRules& rules) {
  Contact c;
  // Neither index is checked here. `e` below names the copy held in `c`, not a temporary.
  c.entry = log.bands[ref.band].entry(ref.number);
  const LoggedEntry& e = c.entry;
  c.utc = date_time_at(ref.utc_minutes);
  // A hand-edited band log file may hold small letters; the files a
  // sponsor or a logbook reads take calls, exchanges and modes in
  // capitals, as the logger stores them.
  using console::ascii_upper;
  // Blanks and zero bytes are dropped wherever they stand, not just at the ends, so the call
  // becomes one word.
  for (const char ch : contest::call_display_form(e.prefix, e.suffix))
    if (ch != ' ' && ch != '\0') c.call.push_back(ascii_upper(ch));
  c.cw = ascii_upper(e.mode) == "CW";
  c.op = ascii_upper(operator_as_typed(e.op));
  // Capitals are needed before the call, not after: the shape tests know only A to Z, so "nnj"
  // would get no ARRL_SECT field.
  c.received = received_exchange(log.settings.exchange_code, ascii_upper(e.rst),
                                 ascii_upper(e.exchange), rules.zones);
  // sent_serial is still 0 at this point, as nothing above sets it.
  return c;
}

}  // namespace contest_export
