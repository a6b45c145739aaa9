/*
 * Checks the reading of country files and the lookup of calls against a small file kept as a
 * string below. expect_calls runs a whole table of calls and several tests share it, so the same
 * answers must come from the plain text, from text with CR LF or blank lines, and from a file on
 * disk. Other tests take calls without a country, the 40-column text, damaged and binary input,
 * and load errors. The last one reads an installed file and skips itself when that cannot be read.
 * A change to the fixture has to be carried into the tables, counts and indexes that rest on it.
 */
#include "aids/countries.h"

#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/testing/fakes.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"

namespace aids {
namespace {

// A small country file in the published layout: eight fields ended by ':'
// on the country line, then the prefixes, comma-separated and ended by ';',
// with exact calls ("=") and zone and continent overrides.
constexpr std::string_view kCountryFile =
    "United States of America: 05:  08:  NA:   37.60:    91.87:     5.0:  K:\n"
    "    AA,AB,K,N,W,=AH6ABC(3)[6],=N2NL/MM(7),\n"
    "    K6(3)[6],N6(3)[6],W6(3)[6],K0(4)[7],N0(4)[7],W0(4)[7];\n"
    "Hawaii:                   31:  61:  OC:   21.12:   157.48:    10.0:  KH6:\n"
    "    AH6,KH6,NH6,WH6,=K1HI;\n"
    "Baker & Howland Islands:  31:  61:  OC:    0.00:   176.00:    12.0:  KH1:\n"
    "    AH1,KH1,NH1,WH1;\n"
    "Guantanamo Bay:           08:  11:  NA:   20.00:    75.00:     5.0:  KG4:\n"
    "    KG4,=W1AW/KG4;\n"
    "Canada:                   05:  09:  NA:   44.35:    78.75:     5.0:  VE:\n"
    "    VA,VE,VO1,\n"
    "    VA2[4],VE2[4],VA3(4)[4],VE3(4)[4],VA8(1)[3],VE8(1)[3],\n"
    "    =VY0AB(2)[4]<60.00/95.00>~6.0~;\n"
    "Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n"
    "    DA,DB,DC,DD,DE,DF,DG,DH,DJ,DK,DL,DM;\n"
    "Japan:                    25:  45:  AS:   36.40:  -138.38:    -9.0:  JA:\n"
    "    7J,8J,JA,JE,JF,JH;\n"
    "England:                  14:  27:  EU:   52.77:     1.47:     0.0:  G:\n"
    "    2E,G,M;\n"
    "Scotland:                 14:  27:  EU:   56.82:     4.18:     0.0:  GM:\n"
    "    GM,MM;\n"
    "Spain:                    14:  37:  EU:   40.32:     3.43:    -1.0:  EA:\n"
    "    EA,EB,=EA9ABC(33){AF};\n"
    "Sicily:                   15:  28:  EU:   37.50:   -14.00:    -1.0:  *IT9:\n"
    "    IT9,=IT9XYZ;\n"
    "Italy:                    15:  28:  EU:   42.82:   -12.58:    -1.0:  I:\n"
    "    I,=IT9XYZ;\n";

// A row of kCalls. Every row must name a country, because expect_calls stops at a result of
// another kind; calls without a country belong in the test for mobiles and unknown calls.
struct Expected {
  std::string_view call;
  std::string_view country;  // "" for no country
  std::string_view continent;
  int cq_zone;
  int itu_zone;
};

// Each call with its country by the file's rules, worked out by hand from
// the fixture above.
constexpr Expected kCalls[] = {
    // The longest prefix that the call begins with.
    {"W1AW", "United States of America", "NA", 5, 8},
    {"w1aw", "United States of America", "NA", 5, 8},
    {"  W1AW  ", "United States of America", "NA", 5, 8},
    {"AA1K", "United States of America", "NA", 5, 8},
    {"K6XX", "United States of America", "NA", 3, 6},
    {"W0AAA", "United States of America", "NA", 4, 7},
    {"AH6ABD", "Hawaii", "OC", 31, 61},
    {"KH6LC", "Hawaii", "OC", 31, 61},
    {"VE2ABC", "Canada", "NA", 5, 4},
    {"VE3EJ", "Canada", "NA", 4, 4},
    {"VO1AA", "Canada", "NA", 5, 9},
    {"DL1ABC", "Fed. Rep. of Germany", "EU", 14, 28},
    {"DF1ABC", "Fed. Rep. of Germany", "EU", 14, 28},
    {"JA1ABC", "Japan", "AS", 25, 45},
    {"7J1ABC", "Japan", "AS", 25, 45},
    {"MM0ABC", "Scotland", "EU", 14, 27},
    {"M0ABC", "England", "EU", 14, 27},
    {"I1ABC", "Italy", "EU", 15, 28},
    {"IT9AAA", "Sicily", "EU", 15, 28},
    // An exact call wins over any prefix, with its own overrides.
    {"AH6ABC", "United States of America", "NA", 3, 6},
    {"K1HI", "Hawaii", "OC", 31, 61},
    {"W1AW/KG4", "Guantanamo Bay", "NA", 8, 11},
    {"N2NL/MM", "United States of America", "NA", 7, 8},
    {"VY0AB", "Canada", "NA", 2, 4},
    {"EA9ABC", "Spain", "AF", 33, 37},
    // Listed by a WAE-only country and a DXCC one: the DXCC one's.
    {"IT9XYZ", "Italy", "EU", 15, 28},
    // A portable prefix before or after the call decides.
    {"KH6/W1AW", "Hawaii", "OC", 31, 61},
    {"W1AW/KH6", "Hawaii", "OC", 31, 61},
    {"K1A/KH6", "Hawaii", "OC", 31, 61},  // as long as the call: the known prefix
    {"KG4/W1AW", "Guantanamo Bay", "NA", 8, 11},
    {"DL/W1AW", "Fed. Rep. of Germany", "EU", 14, 28},
    {"W1AW/DL", "Fed. Rep. of Germany", "EU", 14, 28},
    {"VE3/W1AW", "Canada", "NA", 4, 4},  // no listed prefix: the shorter part
    {"W1AW/VE3", "Canada", "NA", 4, 4},
    {"VE8/W1AW", "Canada", "NA", 1, 3},
    {"KH6/W1AW/P", "Hawaii", "OC", 31, 61},
    {"MM/W1AW", "Scotland", "EU", 14, 27},
    {"M/W1AW", "England", "EU", 14, 27},
    // Suffixes that say how the station works, not where.
    {"W1AW/P", "United States of America", "NA", 5, 8},
    {"W1AW/M", "United States of America", "NA", 5, 8},
    {"W1AW/QRP", "United States of America", "NA", 5, 8},
    {"W1AW/QRPP", "United States of America", "NA", 5, 8},
    {"W1AW/A", "United States of America", "NA", 5, 8},
    {"W1AW/B", "United States of America", "NA", 5, 8},
    {"W1AW/LH", "United States of America", "NA", 5, 8},
    {"DL1ABC/P", "Fed. Rep. of Germany", "EU", 14, 28},
    {"G4ABC/M", "England", "EU", 14, 27},
    {"W1AW/KG4/P", "Guantanamo Bay", "NA", 8, 11},  // exact once /P is dropped
    // A call area digit: the home country, with the new area's zones.
    {"W1AW/4", "United States of America", "NA", 5, 8},
    {"W1AW/6", "United States of America", "NA", 3, 6},
    {"W1AW/0/P", "United States of America", "NA", 4, 7},
    {"VE3EJ/8", "Canada", "NA", 1, 3},
    {"JA1ABC/3", "Japan", "AS", 25, 45},
    {"KH6LC/1", "Hawaii", "OC", 31, 61},  // KH1 is another country: Hawaii still
    // Empty parts are no parts.
    {"/W1AW", "United States of America", "NA", 5, 8},
    {"W1AW/", "United States of America", "NA", 5, 8},
};

// Must return void, as ASSERT_ macros return from the function they stand in. A failed ASSERT_
// therefore ends the table at that row but not the calling test, while a failed EXPECT_ lets the
// other rows run.
void expect_calls(const Countries& countries) {
  for (const Expected& e : kCalls) {
    // Puts the call into a failure message, which otherwise would not say which row failed.
    SCOPED_TRACE(std::string(e.call));
    const CallCountry where = countries.lookup(e.call);
    ASSERT_EQ(where.kind, CallCountry::Kind::kCountry);
    ASSERT_NE(where.country, nullptr);
    EXPECT_EQ(where.country->name, e.country);
    EXPECT_EQ(where.continent, e.continent);
    EXPECT_EQ(where.cq_zone, e.cq_zone);
    EXPECT_EQ(where.itu_zone, e.itu_zone);
  }
}

// Takes the first country for the plain fields and the eleventh for the '*': zones written 05 and
// 08 come out as 5 and 8, and *IT9 is kept as IT9 with wae_only set.
TEST(Countries, ReadsEveryCountryLineWithItsFields) {
  const Countries countries(kCountryFile);
  EXPECT_TRUE(countries.problems().empty()) << countries.problems().summary("cty.dat");
  ASSERT_EQ(countries.countries().size(), 12u);
  const Country& usa = countries.countries()[0];
  EXPECT_EQ(usa.name, "United States of America");
  EXPECT_EQ(usa.cq_zone, 5);
  EXPECT_EQ(usa.itu_zone, 8);
  EXPECT_EQ(usa.continent, "NA");
  EXPECT_EQ(usa.primary_prefix, "K");
  EXPECT_FALSE(usa.wae_only);
  // Index 10 is Sicily's place in the fixture; a country added above it shifts this and the count
  // of 12.
  const Country& sicily = countries.countries()[10];
  EXPECT_EQ(sicily.primary_prefix, "IT9");
  EXPECT_TRUE(sicily.wae_only);
}

TEST(Countries, GivesTheCountryOfEachCallByThePrefixAndExactCallRules) {
  expect_calls(Countries(kCountryFile));
}

// The same file with CR LF line ends, and with blank lines between the
// countries and inside a prefix list, reads the same.
TEST(Countries, CrLfLineEndsAndBlankLinesReadTheSame) {
  std::string crlf;
  for (char c : kCountryFile) {
    // The carriage return goes in front of each line feed, so it lands after the last ':' of a
    // country line and after the ';' of a list, where it must not count as text.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  std::string spaced;
  for (char c : kCountryFile) {
    spaced += c;
    // Adds two lines after each one, an empty one and one of blanks and a tab. Inside a list, such
    // as Canada's, they must neither end it nor make a prefix.
    if (c == '\n') spaced += "\n   \t\n";
  }
  for (const std::string& text : {crlf, spaced}) {
    const Countries countries(text);
    EXPECT_TRUE(countries.problems().empty()) << countries.problems().summary("cty.dat");
    EXPECT_EQ(countries.countries().size(), 12u);
    expect_calls(countries);
  }
}

// An unlisted call with /MM or /AM is at sea or in the air; compare N2NL/MM in kCalls, which the
// fixture lists and which so keeps its country.
TEST(Countries, MobilesAtSeaOrInTheAirAndUnknownCallsHaveNoCountry) {
  const Countries countries(kCountryFile);
  // In DL1ABC/P/MM the last suffix is read first, so the /P is never reached. In W1AW/QQ the
  // shorter part decides although it is unknown, and there is no falling back to W1AW. "///" has
  // no parts at all.
  const struct {
    std::string_view call;
    CallCountry::Kind kind;
  } cases[] = {
      {"W1AW/MM", CallCountry::Kind::kMaritimeMobile},
      {"DL1ABC/P/MM", CallCountry::Kind::kMaritimeMobile},
      {"W1AW/AM", CallCountry::Kind::kAeronauticalMobile},
      {"QQ1ABC", CallCountry::Kind::kUnknown},   // no prefix of the file
      {"W1AW/QQ", CallCountry::Kind::kUnknown},  // an unknown portable prefix
      {"W1AW?", CallCountry::Kind::kUnknown},    // not a call
      {"", CallCountry::Kind::kUnknown},
      {"///", CallCountry::Kind::kUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.call));
    const CallCountry where = countries.lookup(c.call);
    EXPECT_EQ(where.kind, c.kind);
    // country is null for each kind but kCountry, so callers must test the kind or the pointer
    // before reading it.
    EXPECT_EQ(where.country, nullptr);
  }
}

TEST(CountryText, LaysOutNameContinentAndZoneIn40Columns) {
  // Adds a country whose name has 33 characters, more than the 26 that fit. The joined string is a
  // temporary that ends with this statement, which works because Countries copies names and keys
  // out of the text.
  const Countries countries(
      std::string(kCountryFile) +
      "Sovereign Military Order of Malta: 15: 28: EU: 41.90: -12.43: -1.0: 1A:\n    1A;\n");
  const struct {
    std::string_view call;
    std::string text;
  } cases[] = {
      // Name in columns 1-26, continent in 29-30, "CQ " and the zone from 33.
      {"W1AW", "United States of America    NA  CQ 5    "},
      {"KH6LC", "Hawaii                      OC  CQ 31   "},
      {"VE8/W1AW", "Canada                      NA  CQ 1    "},
      {"1A0KM", "Sovereign Military Order o  EU  CQ 15   "},
      {"W1AW/MM", "Maritime mobile                         "},
      {"W1AW/AM", "Aeronautical mobile                     "},
      {"QQ1ABC", "Unknown country                         "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.call));
    const std::string text = country_text(countries.lookup(c.call));
    EXPECT_EQ(text.size(), static_cast<std::size_t>(kCountryTextWidth));
    EXPECT_EQ(text, c.text);
  }
}

// A damaged country file: what parses is kept, what does not is left out
// and noted with its line; never a crash.
TEST(Countries, DamagedFilesKeepWhatParsesAndNoteTheRest) {
  // This string and the next each hold one country line with its line feed and no prefixes, so a
  // row can give it a good or a broken list and the problem lines are easy to count.
  const std::string germany =
      "Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n";
  const std::string japan =
      "Japan:                    25:  45:  AS:   36.40:  -138.38:    -9.0:  JA:\n";
  const struct {
    std::string name;
    std::string text;
    std::vector<std::string_view> countries;
    std::vector<int> problem_lines;
    std::string first_problem;
    std::string_view found;    // a call that gets its country
    // Has to match nothing that was kept: DF1ABC is unknown because DF(99) is dropped as a whole,
    // not kept with Germany's zone.
    std::string_view unknown;  // a call that gets none
  } cases[] = {
      {"a prefix list without its ';'",
       germany + "    DA,DL\n" + japan + "    JA;\n",
       {"Fed. Rep. of Germany", "Japan"},
       {1},
       "the prefixes of \"Fed. Rep. of Germany\" are not ended by ';'",
       "DL1ABC",
       "QQ1ABC"},
      {"cut short inside a prefix list",
       germany + "    DA,DL;\n" + japan + "    JA,J",
       {"Fed. Rep. of Germany", "Japan"},
       {3},
       "the prefixes of \"Japan\" are not ended by ';' (the file is cut short)",
       "JA1ABC",
       "QQ1ABC"},
      {"cut short inside a country line",
       germany + "    DA,DL;\n" + "Japan:    25:  45:  AS:",
       {"Fed. Rep. of Germany"},
       {3},
       "a country line has eight fields, each ended by ':'",
       "DL1ABC",
       "JA1ABC"},
      {"a CQ zone that is not a number",
       "Fed. Rep. of Germany: 1x: 28: EU: 51.00: -10.00: -1.0: DL:\n    DA,\n    DL;\n" + japan +
           "    JA;\n",
       {"Japan"},
       {1},
       "CQ zone \"1x\" is not a number from 1 to 40",
       "JA1ABC",
       "DL1ABC"},
      {"zones and continents out of range",
       "A: 41: 28: EU: 1: 1: 1: A:\n A;\nB: 14: 0: EU: 1: 1: 1: B:\n B;\n"
       "C: 14: 28: XX: 1: 1: 1: C:\n C;\nD: 14: 28: EU: 1.2.3: 1: 1: D:\n D;\n"
       "E: 14: 28: EU: 1: 1: x: E:\n E;\n: 14: 28: EU: 1: 1: 1: F:\n F;\n"
       "G: 14: 28: EU: 1: 1: 1: *:\n G;\n" +
           japan + "    JA;\n",
       {"Japan"},
       {1, 3, 5, 7, 9, 11, 13},
       "CQ zone \"41\" is not a number from 1 to 40",
       "JA1ABC",
       "A1ABC"},
      {"bad prefixes",
       germany + "    DL,D#K,DF(99),DG[4,DH{XX},DJ<1/x>,DK~y~,DM?2,=,DA\n    ;\n",
       {"Fed. Rep. of Germany"},
       {2, 2, 2, 2, 2, 2, 2, 2},
       "prefix \"D#K\": not letters, digits and '/'",
       "DA1ABC",
       "DF1ABC"},
      {"lines that are no country line",
       "just some words\n" + germany + "    DL;\n",
       {"Fed. Rep. of Germany"},
       {1},
       "not a country line",
       "DL1ABC",
       "QQ1ABC"},
      {"text after the ';'",
       germany + "    DL; and more\n" + japan + "    JA;\n",
       {"Fed. Rep. of Germany", "Japan"},
       {2},
       "text after the ';' that ends a country",
       "JA1ABC",
       "QQ1ABC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Countries countries(c.text);
    std::vector<std::string_view> names;
    // The reference matters: the views point at the names held by `countries`, and a copy of each
    // country would be gone after its turn.
    for (const Country& country : countries.countries()) names.push_back(country.name);
    EXPECT_THAT(names, ::testing::ElementsAreArray(c.countries));
    std::vector<int> lines;
    for (const LineProblem& p : countries.problems().first()) lines.push_back(p.line);
    // Compares number and order too, so a problem noted twice or in the wrong order fails.
    EXPECT_THAT(lines, ::testing::ElementsAreArray(c.problem_lines));
    ASSERT_FALSE(countries.problems().empty());
    EXPECT_EQ(countries.problems().first()[0].what, c.first_problem);
    EXPECT_EQ(countries.lookup(c.found).kind, CallCountry::Kind::kCountry);
    EXPECT_EQ(countries.lookup(c.unknown).kind, CallCountry::Kind::kUnknown);
  }
}

TEST(Countries, BinaryBytesGiveNoCountryAndNoCrash) {
  std::string bytes;
  // 131 is odd, so i * 131 + 7 goes through all 256 byte values before it repeats, 32 times in
  // 8192 bytes. Line feeds, colons, commas and semicolons are thus among them, and the bytes are
  // the same in each run.
  for (int i = 0; i < 8192; ++i) bytes += static_cast<char>((i * 131 + 7) % 256);
  const Countries countries(bytes);
  EXPECT_EQ(countries.lookup("W1AW").kind, CallCountry::Kind::kUnknown);
}

TEST(Countries, LoadReadsTheFileOrSaysWhyNot) {
  console::testing::TempDir dir;
  dir.write("cty.dat", std::string(kCountryFile));
  // Can be read but holds only blank lines, so load has to fail for want of a country and not of a
  // file.
  dir.write("empty.dat", "\n\n");
  std::string error;

  const auto countries = Countries::load(dir.file("cty.dat"), error);
  ASSERT_TRUE(countries.has_value()) << error;
  expect_calls(*countries);

  EXPECT_FALSE(Countries::load(dir.file("missing.dat"), error).has_value());
  // `error` is shared by the loads, so each message is checked before the next load replaces it.
  EXPECT_EQ(error, "cannot read " + dir.file("missing.dat") + ": No such file or directory");
  EXPECT_FALSE(Countries::load(dir.file("empty.dat"), error).has_value());
  EXPECT_EQ(error, dir.file("empty.dat") + " holds no country");
}

// The installed Debian country file, when there: read without a problem,
// and a few calls whose countries the file plainly gives.
TEST(Countries, TheDebianCountryFile) {
  const std::string path = std::string(HAMRADIO_FILES_DIR) + "/cty.dat";
  // R_OK asks whether this process may read the file, so one that is there but unreadable also
  // skips the test.
  if (::access(path.c_str(), R_OK) != 0) GTEST_SKIP() << path << " is not installed";
  std::string error;
  const auto countries = Countries::load(path, error);
  ASSERT_TRUE(countries.has_value()) << error;
  // Stricter than load, which accepts a file with problems as long as one country was read.
  EXPECT_TRUE(countries->problems().empty()) << countries->problems().summary(path);
  const struct {
    std::string_view call;
    std::string_view country;
    std::string_view continent;
    int cq_zone;
  } cases[] = {
      {"W1AW", "United States of America", "NA", 5},
      {"KH6LC", "Hawaii", "OC", 31},
      {"KH6/W1AW", "Hawaii", "OC", 31},
      {"W1AW/KH6", "Hawaii", "OC", 31},
      {"W1AW/KG4", "Guantanamo Bay", "NA", 8},
      {"VE3EJ", "Canada", "NA", 4},
      {"VE8ABC", "Canada", "NA", 1},
      {"DL1ABC", "Fed. Rep. of Germany", "EU", 14},
      {"JA1ABC", "Japan", "AS", 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.call));
    const CallCountry where = countries->lookup(c.call);
    ASSERT_EQ(where.kind, CallCountry::Kind::kCountry);
    EXPECT_EQ(where.country->name, c.country);
    EXPECT_EQ(where.continent, c.continent);
    EXPECT_EQ(where.cq_zone, c.cq_zone);
  }
}

}  // namespace
}  // namespace aids
