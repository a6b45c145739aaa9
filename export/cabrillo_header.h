// The header tags of a Cabrillo 3.0 log that the command line fills in:
// one option per tag, the values the format allows for the enumerated ones,
// and what a sponsor's robot needs that the log lacks.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace contest_export {

// What a tag's value must be.
enum class TagValue {
  kChoice,  // one of `choices`, in any case; written in capitals
  kText,    // any printable text
  kWord,    // one word without blanks
  kNumber,  // a whole number, 0 or more
  kGrid,    // a Maidenhead grid square (FN20, FN20XA); written in capitals
  kCalls,   // call signs separated by blanks, a host's marked with @; in capitals
};

struct CabrilloTag {
  std::string_view tag;  // "CATEGORY-OPERATOR"
  TagValue value;
  std::vector<std::string_view> choices;  // kChoice: every value the format allows
  std::string_view help;                  // what it is, for --help
  int most = 1;                           // how many times it may be given; 0: any
  std::size_t longest = 0;                // the longest value the format allows; 0: any
};

// The tags in the order a log writes them (after CONTEST and CALLSIGN,
// which come from --contest and --call).
std::span<const CabrilloTag> cabrillo_tags();

// The name of the option that gives `tag`: the tag in small letters
// ("category-operator").
std::string option_name(const CabrilloTag& tag);

// The tag called `tag`, or null.
const CabrilloTag* cabrillo_tag(std::string_view tag);

// The values given for the tags, by tag, in the order given.
using CabrilloHeader = std::map<std::string, std::vector<std::string>, std::less<>>;

// Takes `value` for `tag` into `header`: the text of a usage error when it
// will not do, empty when it is taken (upper-cased where the tag says so).
// An empty value gives no line.
std::string take_header_value(const CabrilloTag& tag, const std::string& value,
                              CabrilloHeader& header);

// "A, B or C": the choices as the help and the errors list them.
std::string choice_list(const CabrilloTag& tag);

// True when `value` (in capitals) is one of `tag`'s choices.
bool is_choice(const CabrilloTag& tag, std::string_view value);

// A line for each tag that a sponsor's robot asks for and `header` lacks,
// with the option that gives it. `contest` is --contest's value.
std::vector<std::string> missing_header_warnings(const std::string& contest,
                                                 const CabrilloHeader& header);

}  // namespace contest_export
