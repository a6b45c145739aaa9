// The country of a call, from a country file (cty.dat): the countries with
// their zones and continent, each followed by the prefixes and exact calls
// that belong to it.
//
// A country line has eight fields, each ended by ':': name, CQ zone, ITU
// zone, continent, latitude, longitude, UTC offset and primary prefix (a
// leading '*' marks a country on the WAE list only). Its prefixes follow,
// separated by commas (or line ends) and ended by ';'. A prefix written
// "=CALL" is one exact call; each prefix may override the country's values
// for the calls it matches: (CQ zone), [ITU zone], <latitude/longitude>,
// {continent}, ~UTC offset~.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aids/data_file.h"

namespace aids {

struct Country {
  std::string name;
  int cq_zone = 0;
  int itu_zone = 0;
  std::string continent;       // AF, AN, AS, EU, NA, OC or SA
  std::string primary_prefix;  // as written, without the '*'
  bool wae_only = false;       // on the WAE list only, not a DXCC country
};

// Where a call is: in a country, with the zones and continent of the
// prefix or exact call that matched; at sea or in the air (maritime or
// aeronautical mobile, which count for no country); or nowhere the country
// file knows.
struct CallCountry {
  enum class Kind { kUnknown, kCountry, kMaritimeMobile, kAeronauticalMobile };
  Kind kind = Kind::kUnknown;
  const Country* country = nullptr;  // set for kCountry
  int cq_zone = 0;
  int itu_zone = 0;
  std::string continent;
};

class Countries {
 public:
  // The countries of a country file's text. Blank lines, blanks and CR LF
  // line ends are allowed anywhere. A country line that does not parse is
  // left out with its prefixes; a prefix that does not parse is left out
  // alone; a prefix list not ended by ';' (a file cut short) keeps the
  // prefixes read. Each is noted in problems(). A prefix or exact call
  // listed twice belongs to its first DXCC country, or to its first
  // WAE-only one when no DXCC country lists it.
  explicit Countries(std::string_view text);

  // Reads the country file at `path`. Nothing, with `error` set to a
  // message naming the file, when it cannot be read or holds no country.
  static std::optional<Countries> load(const std::string& path, std::string& error);

  const std::vector<Country>& countries() const { return countries_; }
  const LineProblems& problems() const { return problems_; }

  // The country of `call` (in any case):
  // - a call listed exactly ("=CALL") is that entry's, slashes and all;
  // - trailing /P, /M, /QRP, /QRPP, /A, /B and /LH say nothing of the
  //   place and are dropped (and the call is then looked up exactly
  //   again); a trailing /MM is maritime mobile, /AM aeronautical mobile;
  // - a trailing single digit is a change of call area within the home
  //   country: the call stays in its country and takes the zones of the
  //   new area's prefix when that prefix is of the same country (W1AW/4
  //   stays in the USA, VE3XX/8 takes the zones of VE8);
  // - of two parts left (KH6/W1AW, W1AW/KH6; of more, the first two), the
  //   one that is itself a prefix of the file decides when only one of
  //   them is, else the shorter, else the first; it is looked up as a
  //   prefix;
  // - otherwise the longest prefix of the file that the call begins with.
  CallCountry lookup(std::string_view call) const;

 private:
  struct Entry {
    std::uint32_t country = 0;
    std::uint8_t cq_zone = 0;
    std::uint8_t itu_zone = 0;
    char continent[2] = {};
  };
  // Prefixes or exact calls and their entries: the keys one after another
  // in one buffer, found through an open-addressing hash table. Built once
  // at start-up, looked up for every call checked.
  class Table {
   public:
    // The entry of `key`, or null.
    const Entry* find(std::string_view key) const;
    // The entry of `key`: `e` added when the key is new (`added` set), or
    // the one already there.
    Entry& insert(std::string_view key, const Entry& e, bool& added);
    // Room for `keys` keys without growing.
    void reserve(std::size_t keys);

   private:
    struct Keyed {
      std::uint32_t key_at = 0;
      std::uint32_t key_size = 0;
      Entry entry;
    };
    static std::size_t hash(std::string_view key);
    std::string_view key_of(const Keyed& k) const { return {keys_.data() + k.key_at, k.key_size}; }
    // The slot of `key`: its entry's, or the empty one where it would go.
    std::size_t slot_of(std::string_view key) const;
    void grow();
    void rehash(std::size_t slots);

    std::string keys_;
    std::vector<Keyed> entries_;
    std::vector<std::uint32_t> slots_;  // entry number + 1; 0 empty
  };

  void add_prefix(std::string_view token, int line);
  CallCountry located(const Entry& e) const;
  const Entry* exact(std::string_view call) const;
  const Entry* longest_prefix(std::string_view call) const;
  bool is_prefix(std::string_view part) const { return prefixes_.find(part) != nullptr; }

  std::vector<Country> countries_;
  Table prefixes_;
  Table exact_;
  std::size_t longest_ = 0;  // the longest prefix's length
  LineProblems problems_;
};

// Row 16's country text: exactly kCountryTextWidth columns, left of the
// rig's text.
//   columns  1-26  the country name (cut to 26)
//   columns 29-30  the continent
//   columns 33-    "CQ " and the CQ zone
// "Maritime mobile", "Aeronautical mobile" or "Unknown country" otherwise;
// blanks to the width.
inline constexpr int kCountryTextWidth = 40;
std::string country_text(const CallCountry& where);

}  // namespace aids
