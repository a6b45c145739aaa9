// Arbitrary bytes as a country file (cty.dat), then the calls of its own
// words and a few fixed ones looked up. The read never fails: every country
// kept has zones in range and a known continent, every lookup gives a
// country of the file (with zones in range) or none, and the row text is
// always 40 columns.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "aids/countries.h"
#include "fuzz/fuzz_check.h"

namespace {

bool known_continent(std::string_view c) {
  for (std::string_view k : {"AF", "AN", "AS", "EU", "NA", "OC", "SA"})
    if (c == k) return true;
  return false;
}

void check_lookup(const aids::Countries& countries, std::string_view call) {
  const aids::CallCountry where = countries.lookup(call);
  if (where.kind == aids::CallCountry::Kind::kCountry) {
    const auto& all = countries.countries();
    FUZZ_CHECK(where.country >= all.data() && where.country < all.data() + all.size());
    FUZZ_CHECK(where.cq_zone >= 1 && where.cq_zone <= 40);
    FUZZ_CHECK(where.itu_zone >= 1 && where.itu_zone <= 90);
    FUZZ_CHECK(known_continent(where.continent));
  } else {
    FUZZ_CHECK(where.country == nullptr);
  }
  FUZZ_CHECK(aids::country_text(where).size() == aids::kCountryTextWidth);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const aids::Countries countries(text);
  for (const aids::Country& c : countries.countries()) {
    FUZZ_CHECK(!c.name.empty());
    FUZZ_CHECK(c.cq_zone >= 1 && c.cq_zone <= 40);
    FUZZ_CHECK(c.itu_zone >= 1 && c.itu_zone <= 90);
    FUZZ_CHECK(known_continent(c.continent));
    FUZZ_CHECK(!c.primary_prefix.empty());
  }
  FUZZ_CHECK(countries.problems().first().size() <=
             std::min(countries.problems().count(), aids::LineProblems::kKept));
  for (std::string_view call : {"W1AW", "KH6/W1AW", "W1AW/KH6", "W1AW/4", "W1AW/MM", "/", ""})
    check_lookup(countries, call);
  // Every word of the input as a call, the file's own prefixes among them.
  std::size_t from = 0;
  for (int words = 0; words < 64 && from < text.size(); ++words) {
    const std::size_t end = text.find_first_of(",;: \n=()[]{}<>~", from);
    const std::string_view word = text.substr(from, end - from);
    check_lookup(countries, word);
    check_lookup(countries, std::string(word) + "/P");
    check_lookup(countries, "W1AW/" + std::string(word));
    if (end == std::string_view::npos) break;
    from = end + 1;
  }
  return 0;
}
