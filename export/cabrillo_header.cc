/*
 * Checks and stores the values that the command line gives for Cabrillo header tags. One constant
 * table drives the work: a row names the tag, the kind of value it takes, its choices and its
 * limits, and take_header_value uses the row to test a value, bring it to its written form and put
 * it in the header map. The choice check and the lists in the messages read the same row, so they
 * agree. missing_header_warnings looks at what the map holds, so it belongs after the last option
 * has been taken.
 */
#include "export/cabrillo_header.h"

#include <algorithm>

#include "console/ascii.h"

namespace contest_export {
namespace {

// The two numbers that end a row are `most` and `longest`: ADDRESS may be given 6 times with 45
// characters each, SOAPBOX without limit. Choices must stand in capitals, since values are
// upper-cased before an exact comparison. The order of the rows is the order cabrillo_tags() hands
// out.
const std::vector<CabrilloTag> kTags = {
    {"CATEGORY-OPERATOR", TagValue::kChoice, {"SINGLE-OP", "MULTI-OP", "CHECKLOG"}, "", 1, 0},
    {"CATEGORY-ASSISTED", TagValue::kChoice, {"ASSISTED", "NON-ASSISTED"}, "", 1, 0},
    {"CATEGORY-BAND",
     TagValue::kChoice,
     {"ALL", "160M", "80M", "40M",  "20M",  "15M",  "10M",   "6M",         "4M",
      "2M",  "222",  "432", "902",  "1.2G", "2.3G", "3.4G",  "5.7G",       "10G",
      "24G", "47G",  "75G", "123G", "134G", "241G", "LIGHT", "VHF-3-BAND", "VHF-FM-ONLY"},
     "(default: the one band worked, else ALL)",
     1,
     0},
    {"CATEGORY-MODE",
     TagValue::kChoice,
     {"CW", "DIGI", "FM", "RTTY", "SSB", "MIXED"},
     "(default: CW, SSB or MIXED as logged)",
     1,
     0},
    {"CATEGORY-POWER", TagValue::kChoice, {"HIGH", "LOW", "QRP"}, "", 1, 0},
    {"CATEGORY-STATION",
     TagValue::kChoice,
     {"DISTRIBUTED", "FIXED", "MOBILE", "PORTABLE", "ROVER", "ROVER-LIMITED", "ROVER-UNLIMITED",
      "EXPEDITION", "HQ", "SCHOOL", "EXPLORER"},
     "",
     1,
     0},
    {"CATEGORY-TIME", TagValue::kChoice, {"6-HOURS", "8-HOURS", "12-HOURS", "24-HOURS"}, "", 1, 0},
    {"CATEGORY-TRANSMITTER",
     TagValue::kChoice,
     {"ONE", "TWO", "LIMITED", "UNLIMITED", "SWL"},
     "",
     1,
     0},
    {"CATEGORY-OVERLAY",
     TagValue::kChoice,
     {"CLASSIC", "ROOKIE", "TB-WIRES", "YOUTH", "NOVICE-TECH", "OVER-50"},
     "",
     1,
     0},
    {"CERTIFICATE", TagValue::kChoice, {"YES", "NO"}, "(YES: a paper certificate is wanted)", 1, 0},
    {"CLAIMED-SCORE", TagValue::kNumber, {}, "the score claimed", 1, 0},
    {"CLUB", TagValue::kText, {}, "the club the score counts for", 1, 0},
    {"LOCATION", TagValue::kText, {}, "where the station was: a section, state or DX", 1, 0},
    {"GRID-LOCATOR", TagValue::kGrid, {}, "the station's grid square (FN20)", 1, 0},
    {"NAME", TagValue::kText, {}, "the name of the entrant", 1, 0},
    {"EMAIL", TagValue::kWord, {}, "the entrant's e-mail address", 1, 0},
    {"ADDRESS", TagValue::kText, {}, "a line of the postal address (up to 6)", 6, 45},
    {"ADDRESS-CITY", TagValue::kText, {}, "the address's city", 1, 0},
    {"ADDRESS-STATE-PROVINCE", TagValue::kText, {}, "the address's state or province", 1, 0},
    {"ADDRESS-POSTALCODE", TagValue::kText, {}, "the address's postal code", 1, 0},
    {"ADDRESS-COUNTRY", TagValue::kText, {}, "the address's country", 1, 0},
    {"OPERATORS",
     TagValue::kCalls,
     {},
     "the operators' call signs, a host's with @\n(default: the operators logged)",
     1,
     0},
    {"SOAPBOX", TagValue::kText, {}, "a SOAPBOX line (may be given more than once)", 0, 0},
};

// Tests ASCII only, whatever the locale, and is also passed by name to std::all_of.
bool digit(char c) { return c >= '0' && c <= '9'; }
bool capital(char c) { return c >= 'A' && c <= 'Z'; }

// Expects capitals already. ZZ20 fails because the first pair ends at R, while the optional last
// pair runs to X.
bool is_grid(std::string_view g) {
  const auto field = [](char c) { return c >= 'A' && c <= 'R'; };
  const auto sub = [](char c) { return c >= 'A' && c <= 'X'; };
  // The length comes first, so that the indexes below stay within the text.
  if (g.size() != 4 && g.size() != 6) return false;
  if (!field(g[0]) || !field(g[1]) || !digit(g[2]) || !digit(g[3])) return false;
  return g.size() == 4 || (sub(g[4]) && sub(g[5]));
}

// A call sign as an operator list holds it: letters, digits and slashes,
// with a digit in it, after an optional @ that marks the host.
bool is_listed_call(std::string_view c) {
  // Takes off one @ only: in "@@K2XX" the second one fails the character test below, and "@" alone
  // leaves an empty call.
  if (!c.empty() && c[0] == '@') c.remove_prefix(1);
  // The empty test must stand first, as front() and back() are undefined on an empty view.
  if (c.empty() || c.front() == '/' || c.back() == '/') return false;
  bool has_digit = false;
  for (const char ch : c) {
    if (!digit(ch) && !capital(ch) && ch != '/') return false;
    has_digit = has_digit || digit(ch);
  }
  return has_digit;
}

// Runs of blanks give no empty words, and the words are copies, so they may outlive the text
// behind `s`.
std::vector<std::string> words_of(std::string_view s) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while ((at = s.find_first_not_of(' ', at)) != std::string_view::npos) {
    // After the last word find() gives npos, the largest value, and min() turns that into the end
    // of the text.
    const std::size_t end = std::min(s.find(' ', at), s.size());
    words.emplace_back(s.substr(at, end - at));
    at = end;
  }
  return words;
}

}  // namespace

std::span<const CabrilloTag> cabrillo_tags() { return kTags; }

std::string option_name(const CabrilloTag& tag) {
  std::string name(tag.tag);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

// The pointer leads into the table, so the caller does not own it. The match is exact: small
// letters find nothing.
const CabrilloTag* cabrillo_tag(std::string_view tag) {
  for (const CabrilloTag& t : kTags)
    if (t.tag == tag) return &t;
  return nullptr;
}

std::string choice_list(const CabrilloTag& tag) {
  std::string out;
  for (std::size_t i = 0; i < tag.choices.size(); ++i) {
    // With three choices, i = 1 adds ", " and i = 2, the last, adds " or ": "HIGH, LOW or QRP".
    if (i > 0) out += i + 1 == tag.choices.size() ? " or " : ", ";
    out += tag.choices[i];
  }
  return out;
}

bool is_choice(const CabrilloTag& tag, std::string_view value) {
  return std::find(tag.choices.begin(), tag.choices.end(), value) != tag.choices.end();
}

// Every error returns before the map is changed, so a refused value leaves the earlier ones as
// they were.
std::string take_header_value(const CabrilloTag& tag, const std::string& given,
                              CabrilloHeader& header) {
  const std::string option = "--" + option_name(tag);
  std::string value = given;
  switch (tag.value) {
    case TagValue::kChoice:
      value = console::ascii_upper(given);
      if (!is_choice(tag, value))
        return option + " must be " + choice_list(tag) + ", not '" + given + "'";
      break;
    case TagValue::kText:
      break;
    case TagValue::kWord:
      if (value.find(' ') != std::string::npos)
        return "option '" + option + "' needs one word without blanks";
      break;
    case TagValue::kNumber:
      // Nine digits fit even a 32-bit long, so std::stol below cannot go out of range. A sign is
      // no digit, which refuses "-5".
      if (value.empty() || value.size() > 9 || !std::all_of(value.begin(), value.end(), digit))
        return option + " needs a whole number, not '" + given + "'";
      // Drops leading zeros: "01234" becomes "1234", and "000" becomes "0", which still counts as
      // a value.
      value = std::to_string(std::stol(value));
      break;
    case TagValue::kGrid:
      value = console::ascii_upper(given);
      if (!is_grid(value))
        return option + " needs a grid square such as FN20 or FN20XA, not '" + given + "'";
      break;
    case TagValue::kCalls: {
      value.clear();
      for (const std::string& call : words_of(console::ascii_upper(given))) {
        if (!is_listed_call(call))
          return option + " needs call signs separated by blanks, not '" + given + "'";
        // Joins with one blank however many were typed: "w2xyz  @k2xx" becomes "W2XYZ @K2XX".
        value += (value.empty() ? "" : " ") + call;
      }
      break;
    }
  }
  // Must come before the map is indexed, which would create an entry and make the tag look given.
  // An earlier value stays in place.
  if (value.empty()) return "";
  if (tag.longest != 0 && value.size() > tag.longest)
    return option + " takes at most " + std::to_string(tag.longest) + " characters, not " +
           std::to_string(value.size());
  std::vector<std::string>& values = header[std::string(tag.tag)];
  // With `most` 1 a second value replaces the first; with 6 the seventh is an error; with 0 this
  // is passed over.
  if (tag.most != 0 && static_cast<int>(values.size()) == tag.most) {
    if (tag.most > 1)
      return option + " may be given at most " + std::to_string(tag.most) + " times";
    values.clear();  // the last one given counts, as for any other option
  }
  values.push_back(value);
  return "";
}

std::vector<std::string> missing_header_warnings(const std::string& contest,
                                                 const CabrilloHeader& header) {
  constexpr const char* kNeeded = " in the log's header, which a sponsor's robot needs; give ";
  std::vector<std::string> warnings;
  if (contest.empty())
    warnings.push_back(std::string("warning: no CONTEST") + kNeeded + "--contest NAME");
  // Presence alone is tested, which works because take_header_value never leaves a tag with an
  // empty list.
  if (!header.contains("CATEGORY-OPERATOR"))
    warnings.push_back(std::string("warning: no CATEGORY-OPERATOR") + kNeeded +
                       "--category-operator " + choice_list(*cabrillo_tag("CATEGORY-OPERATOR")));
  return warnings;
}

}  // namespace contest_export
