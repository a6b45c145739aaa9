/*
 * Turns the text of a country file into two hash tables, one keyed by prefix and one by exact
 * call, and answers from them where a call is. The constructor reads line by line with a small
 * state machine: it stores a country first, then hands each token of its list to add_prefix, which
 * ties the token to the country stored last. A lookup tries the whole call, drops trailing
 * suffixes, chooses the part that decides and asks the tables again. Table entries name their
 * country by index, while a result points into the country list, so a result must not outlive its
 * Countries object.
 */
#include "aids/countries.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "console/ascii.h"

namespace aids {

namespace {

// A piece of the file quoted in a message: cut short, and printable.
std::string quoted(std::string_view s) {
  constexpr std::size_t kMost = 24;
  std::string q = "\"";
  for (char c : s.substr(0, kMost)) q += c >= ' ' && c <= '~' ? c : '?';
  if (s.size() > kMost) q += "...";
  return q + "\"";
}

bool whole_number(std::string_view s, int low, int high, int& out) {
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // A run of digits too long for an int sets ec and leaves v at 0. `out` is written only on
  // success: "05" gives 5, and "41" against 1 to 40 leaves it alone.
  if (ec != std::errc() || end != s.data() + s.size() || v < low || v > high) return false;
  out = v;
  return true;
}

// A decimal number such as -12.43 (a latitude, longitude or UTC offset).
bool decimal(std::string_view s) {
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
  const std::size_t point = s.find('.');
  const std::string_view whole = s.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? "" : s.substr(point + 1);
  auto digits = [](std::string_view d) {
    return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // digits() holds for an empty piece, so "5." and ".5" pass while "." and a lone sign do not.
  // "1.2.3" fails, since its fraction is "2.3".
  return !(whole.empty() && fraction.empty()) && digits(whole) && digits(fraction);
}

// A match is exactly two capitals, which is what lets add_prefix copy two characters of a
// continent without looking at its length.
bool continent_name(std::string_view s) {
  static constexpr std::string_view kContinents[] = {"AF", "AN", "AS", "EU", "NA", "OC", "SA"};
  return std::find(std::begin(kContinents), std::end(kContinents), s) != std::end(kContinents);
}

// Suffixes that say how a station works, not where it is.
bool is_designator(std::string_view part) {
  static constexpr std::string_view kDesignators[] = {"P", "M", "QRP", "QRPP", "A", "B", "LH"};
  return std::find(std::begin(kDesignators), std::end(kDesignators), part) !=
         std::end(kDesignators);
}

// The call with its call area digit (the first digit after a letter) made
// `area`; "" when it has none.
std::string with_call_area(std::string_view call, char area) {
  // Starts at 1 because a digit counts only by the letter before it: 7J1ABC moved to area 3 is
  // 7J3ABC, the leading 7 untouched.
  for (std::size_t i = 1; i < call.size(); ++i) {
    if (call[i] >= '0' && call[i] <= '9' && call[i - 1] >= 'A' && call[i - 1] <= 'Z') {
      std::string moved(call);
      moved[i] = area;
      return moved;
    }
  }
  return "";
}

CallCountry nowhere(CallCountry::Kind kind) {
  CallCountry where;
  where.kind = kind;
  return where;
}

}  // namespace

Countries::Countries(std::string_view text) {
  // Room for every prefix and exact call at once: each is ended by a ',',
  // a ';' or a line end.
  const std::size_t tokens = static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return c == ',' || c == ';' || c == '\n'; }));
  prefixes_.reserve(tokens);
  exact_.reserve(tokens);
  // Between records; reading a country's prefixes; or skipping the prefixes
  // of a country line that did not parse.
  enum class State { kBetween, kPrefixes, kSkipping } state = State::kBetween;
  int line_number = 0;
  // The line of the country whose list is open: a missing ';' is noticed only later, but noted
  // against this line.
  int record_line = 0;
  // Reads countries_.back(), so it may be called only in kPrefixes, when a country has been
  // stored.
  auto unended = [&](const char* why) {
    problems_.add(record_line, "the prefixes of " + quoted(countries_.back().name) +
                                   " are not ended by ';'" + why);
  };
  while (!text.empty()) {
    ++line_number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

    // A prefix never holds a ':': a line with one is the next country line,
    // and the list before it lacked its ';'.
    if (state != State::kBetween && line.find(':') != std::string_view::npos) {
      // A skipped list gets no second message, since its country line was already noted.
      if (state == State::kPrefixes) unended("");
      state = State::kBetween;
    }
    if (state == State::kBetween) {
      if (trimmed(line).empty()) continue;
      std::string_view fields[8];
      std::size_t from = 0;
      bool complete = true;
      for (std::string_view& field : fields) {
        const std::size_t colon = line.find(':', from);
        if (colon == std::string_view::npos) {
          complete = false;
          break;
        }
        field = trimmed(line.substr(from, colon - from));
        from = colon + 1;
      }
      std::string why;
      Country c;
      if (!complete) {
        why = line.find(':') == std::string_view::npos
                  ? "not a country line"
                  : "a country line has eight fields, each ended by ':'";
      } else if (fields[0].empty()) {
        why = "a country line without a name";
      } else if (!whole_number(fields[1], 1, 40, c.cq_zone)) {
        why = "CQ zone " + quoted(fields[1]) + " is not a number from 1 to 40";
      } else if (!whole_number(fields[2], 1, 90, c.itu_zone)) {
        why = "ITU zone " + quoted(fields[2]) + " is not a number from 1 to 90";
      } else if (!continent_name(fields[3])) {
        why = "continent " + quoted(fields[3]) + " is not one of AF AN AS EU NA OC SA";
      } else if (!decimal(fields[4]) || !decimal(fields[5])) {
        why = "latitude or longitude " + quoted(decimal(fields[4]) ? fields[5] : fields[4]) +
              " is not a number";
      } else if (!decimal(fields[6])) {
        why = "UTC offset " + quoted(fields[6]) + " is not a number";
      } else if (fields[7].empty() || fields[7] == "*") {
        why = "a country line without its primary prefix";
      }
      if (!why.empty()) {
        problems_.add(line_number, why);
        // Its prefixes go with it, up to the ';'.
        state = line.find(';') == std::string_view::npos ? State::kSkipping : State::kBetween;
        continue;
      }
      c.name = fields[0];
      c.continent = fields[3];
      c.wae_only = fields[7].front() == '*';
      c.primary_prefix = fields[7].substr(c.wae_only ? 1 : 0);
      countries_.push_back(std::move(c));
      state = State::kPrefixes;
      record_line = line_number;
      // What follows the eighth ':' goes on to the list code below, so a list may start on the
      // country line.
      line.remove_prefix(from);
    }
    if (state == State::kSkipping) {
      if (line.find(';') != std::string_view::npos) state = State::kBetween;
      continue;
    }
    const std::size_t semicolon = line.find(';');
    std::string_view list = line.substr(0, semicolon);
    while (!list.empty()) {
      const std::size_t comma = list.find(',');
      const std::string_view token = trimmed(list.substr(0, comma));
      list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
      // Empty tokens come from a comma at a line end, as in "W," before a new line, and are no
      // mistake.
      if (!token.empty()) add_prefix(token, line_number);
    }
    if (semicolon != std::string_view::npos) {
      state = State::kBetween;
      if (!trimmed(line.substr(semicolon + 1)).empty())
        problems_.add(line_number, "text after the ';' that ends a country");
    }
  }
  if (state == State::kPrefixes) unended(" (the file is cut short)");
}

// Starts from the country's own values, lets each override replace one, and inserts last, so a
// token with one bad override leaves nothing behind. Needs a non-empty token and at least one
// stored country.
void Countries::add_prefix(std::string_view token, int line) {
  const std::uint32_t country = static_cast<std::uint32_t>(countries_.size() - 1);
  const Country& c = countries_.back();
  Entry e;
  e.country = country;
  e.cq_zone = static_cast<std::uint8_t>(c.cq_zone);
  e.itu_zone = static_cast<std::uint8_t>(c.itu_zone);
  e.continent[0] = c.continent[0];
  e.continent[1] = c.continent[1];

  const bool exact_call = token.front() == '=';
  const std::size_t from = exact_call ? 1 : 0;
  // min turns npos into the token's length, so without overrides the loop below does not run. For
  // "=EA9ABC(33){AF}" `from` is 1 and `overrides` 7: the body is EA9ABC, then the loop reads (33)
  // and {AF}.
  const std::size_t overrides = std::min(token.find_first_of("([<{~", from), token.size());
  std::string body = console::ascii_upper(token.substr(from, overrides - from));
  std::size_t i = overrides;
  auto bad = [&](const std::string& why) {
    problems_.add(line, (exact_call ? "exact call " : "prefix ") + quoted(token) + ": " + why);
  };
  if (body.empty() || !std::all_of(body.begin(), body.end(), is_call_char)) {
    bad("not letters, digits and '/'");
    return;
  }
  while (i < token.size()) {
    const char open = token[i];
    const char close = open == '('   ? ')'
                       : open == '[' ? ']'
                       : open == '<' ? '>'
                       : open == '{' ? '}'
                                     : '~';
    // Searching from i + 1 lets '~', which closes itself, find its partner rather than itself.
    const std::size_t shut = token.find(close, i + 1);
    if (std::string_view("([<{~").find(open) == std::string_view::npos ||
        shut == std::string_view::npos) {
      bad("overrides are (CQ zone) [ITU zone] <lat/long> {continent} ~UTC offset~");
      return;
    }
    const std::string_view inner = token.substr(i + 1, shut - i - 1);
    int zone = 0;
    switch (open) {
      case '(':
        if (!whole_number(inner, 1, 40, zone)) return bad("CQ zone is not a number from 1 to 40");
        e.cq_zone = static_cast<std::uint8_t>(zone);
        break;
      case '[':
        if (!whole_number(inner, 1, 90, zone)) return bad("ITU zone is not a number from 1 to 90");
        e.itu_zone = static_cast<std::uint8_t>(zone);
        break;
      // Latitude, longitude and UTC offset are checked for form and then dropped: an Entry has no
      // field for them.
      case '<': {
        const std::size_t slash = inner.find('/');
        if (slash == std::string_view::npos || !decimal(inner.substr(0, slash)) ||
            !decimal(inner.substr(slash + 1)))
          return bad("latitude/longitude is not two numbers");
        break;
      }
      case '{':
        if (!continent_name(inner)) return bad("continent is not one of AF AN AS EU NA OC SA");
        e.continent[0] = inner[0];
        e.continent[1] = inner[1];
        break;
      default:
        if (!decimal(inner)) return bad("UTC offset is not a number");
        break;
    }
    i = shut + 1;
  }
  Table& table = exact_call ? exact_ : prefixes_;
  bool added = false;
  Entry& there = table.insert(body, e, added);
  if (!added && countries_[there.country].wae_only && !c.wae_only) there = e;
  if (!exact_call) longest_ = std::max(longest_, body.size());
}

std::size_t Countries::Table::hash(std::string_view key) {
  // FNV-1a: keys are a few characters.
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

// Linear probing. The slot count must be a power of two for the mask to work, and one slot must be
// empty, or the probe for a new key would never end; insert's half-full rule sees to that.
std::size_t Countries::Table::slot_of(std::string_view key) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash(key) & mask;; at = (at + 1) & mask) {
    const std::uint32_t s = slots_[at];
    if (s == 0 || key_of(entries_[s - 1]) == key) return at;
  }
}

const Countries::Entry* Countries::Table::find(std::string_view key) const {
  if (slots_.empty()) return nullptr;
  const std::uint32_t s = slots_[slot_of(key)];
  return s == 0 ? nullptr : &entries_[s - 1].entry;
}

Countries::Entry& Countries::Table::insert(std::string_view key, const Entry& e, bool& added) {
  // At most half full, so that a probe ends soon.
  if ((entries_.size() + 1) * 2 > slots_.size()) grow();
  const std::size_t at = slot_of(key);
  added = slots_[at] == 0;
  if (added) {
    // The key's offset is read before the append, so it is where the key will start. Offsets stay
    // good when keys_ reallocates, which pointers would not.
    entries_.push_back(
        {static_cast<std::uint32_t>(keys_.size()), static_cast<std::uint32_t>(key.size()), e});
    keys_.append(key);
    slots_[at] = static_cast<std::uint32_t>(entries_.size());
  }
  return entries_[slots_[at] - 1].entry;
}

void Countries::Table::reserve(std::size_t keys) {
  // A power of two, at least twice the keys: 100 keys need 200, so 64 doubles to 256.
  std::size_t slots = 64;
  while (slots < keys * 2) slots *= 2;
  if (slots > slots_.size()) rehash(slots);
}

void Countries::Table::grow() { rehash(std::max<std::size_t>(64, slots_.size() * 2)); }

void Countries::Table::rehash(std::size_t slots) {
  slots_.assign(slots, 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    std::size_t at = hash(key_of(entries_[i])) & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = i + 1;
  }
}

std::optional<Countries> Countries::load(const std::string& path, std::string& error) {
  std::optional<std::string> bytes = read_data_file(path, error);
  if (!bytes) return std::nullopt;
  Countries countries(*bytes);
  if (countries.countries().empty()) {
    error = path + " holds no country";
    return std::nullopt;
  }
  return countries;
}

// The continent is two characters without a closing null, hence the explicit length.
CallCountry Countries::located(const Entry& e) const {
  CallCountry where;
  where.kind = CallCountry::Kind::kCountry;
  where.country = &countries_[e.country];
  where.cq_zone = e.cq_zone;
  where.itu_zone = e.itu_zone;
  where.continent.assign(e.continent, 2);
  return where;
}

const Countries::Entry* Countries::exact(std::string_view call) const { return exact_.find(call); }

const Countries::Entry* Countries::longest_prefix(std::string_view call) const {
  // The longest start is tried first, so the first hit wins: for K6XX, K6 is found before K.
  for (std::size_t n = std::min(call.size(), longest_); n > 0; --n) {
    if (const Entry* e = prefixes_.find(call.substr(0, n))) return e;
  }
  return nullptr;
}

CallCountry Countries::lookup(std::string_view raw) const {
  const std::string call = console::ascii_upper(trimmed(raw));
  if (call.empty() || !std::all_of(call.begin(), call.end(), is_call_char)) return {};
  // Comes before any suffix is read, so a listed N2NL/MM is in its country and not at sea.
  if (const Entry* e = exact(call)) return located(*e);

  std::vector<std::string_view> parts;
  for (std::string_view rest = call; !rest.empty();) {
    const std::size_t slash = rest.find('/');
    if (slash != 0) parts.push_back(rest.substr(0, slash));
    rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
  }
  if (parts.empty()) return {};

  const std::size_t given = parts.size();
  char area = 0;
  // Works from the back and never drops the first part, so MM/P still leaves MM to be read as a
  // prefix.
  while (parts.size() > 1) {
    const std::string_view last = parts.back();
    if (last == "MM") return nowhere(CallCountry::Kind::kMaritimeMobile);
    if (last == "AM") return nowhere(CallCountry::Kind::kAeronauticalMobile);
    if (last.size() == 1 && last[0] >= '0' && last[0] <= '9') {
      // 0 means no digit yet and differs from the character '0', so /0 counts. Of several digits
      // the last in the call is kept.
      if (area == 0) area = last[0];
    } else if (!is_designator(last)) {
      break;
    }
    parts.pop_back();
  }
  if (parts.size() < given) {
    std::string left(parts[0]);
    for (std::size_t i = 1; i < parts.size(); ++i) (left += '/') += parts[i];
    if (const Entry* e = exact(left)) return located(*e);
  }

  if (parts.size() >= 2) {
    const std::string_view a = parts[0], b = parts[1];
    std::string_view prefix;
    // In DL1/W1AW neither part may be listed; then the shorter, DL1, decides and finds DL. An area
    // digit dropped above plays no part here.
    if (is_prefix(a) != is_prefix(b))
      prefix = is_prefix(a) ? a : b;
    else
      prefix = b.size() < a.size() ? b : a;
    const Entry* e = longest_prefix(prefix);
    return e ? located(*e) : CallCountry{};
  }

  const std::string_view home = parts[0];
  // Hits only when empty parts were taken out, as for /K1HI; otherwise this text was already
  // looked up.
  const Entry* e = exact(home);
  if (e == nullptr) e = longest_prefix(home);
  if (e == nullptr) return {};
  if (area != 0) {
    const std::string moved = with_call_area(home, area);
    const Entry* in_area = moved.empty() ? nullptr : longest_prefix(moved);
    // VE3EJ/8 becomes VE8EJ and takes VE8's zones; KH6LC/1 would reach KH1, another country, and
    // so keeps Hawaii's.
    if (in_area != nullptr && in_area->country == e->country) return located(*in_area);
  }
  return located(*e);
}

std::string country_text(const CallCountry& where) {
  std::string text;
  switch (where.kind) {
    case CallCountry::Kind::kCountry:
      text = where.country->name.substr(0, 26);
      // 26 for the name and two blanks put the continent in column 29.
      text.resize(28, ' ');
      text += where.continent + "  CQ " + std::to_string(where.cq_zone);
      break;
    case CallCountry::Kind::kMaritimeMobile:
      text = "Maritime mobile";
      break;
    case CallCountry::Kind::kAeronauticalMobile:
      text = "Aeronautical mobile";
      break;
    case CallCountry::Kind::kUnknown:
      text = "Unknown country";
      break;
  }
  text.resize(kCountryTextWidth, ' ');
  return text;
}

}  // namespace aids
