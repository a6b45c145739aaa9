/*
 * Checks the band lookups against literal expected values, so a slip in the plan or name tables
 * shows as a mismatch with a figure written here. The first three tests go from a typed name
 * through known_band, the last from a frequency through band_at_khz, and mhz_text turns the
 * resulting khz into the text compared.
 */
#include "contest/band_plan.h"

#include <gtest/gtest.h>

namespace contest {
namespace {

TEST(KnownBand, EveryNameWithAndWithoutM) {
  struct Case {
    const char* name;
    const char* cabrillo_freq;
    const char* cabrillo_band;
    const char* adif_band;
    const char* mhz;
  };
  const Case cases[] = {
      {"160", "1800", "160M", "160M", "1.800"},  {"80", "3500", "80M", "80M", "3.500"},
      {"75", "3500", "80M", "80M", "3.500"},     {"40", "7000", "40M", "40M", "7.000"},
      {"30", "10100", "30M", "30M", "10.100"},   {"20", "14000", "20M", "20M", "14.000"},
      {"17", "18068", "17M", "17M", "18.068"},   {"15", "21000", "15M", "15M", "21.000"},
      {"12", "24890", "12M", "12M", "24.890"},   {"10", "28000", "10M", "10M", "28.000"},
      {"6", "50", "6M", "6M", "50.000"},         {"2", "144", "2M", "2M", "144.000"},
      {"222", "222", "222", "1.25M", "222.000"}, {"432", "432", "432", "70CM", "432.000"},
  };
  for (const Case& c : cases) {
    // The five spellings must give one result: known_band upper-cases the name, then drops one M
    // and at most one blank before it, so "40 m" becomes "40".
    for (const std::string& name :
         {std::string(c.name), std::string(c.name) + "M", std::string(c.name) + "m",
          std::string(c.name) + " M", std::string(c.name) + " m"}) {
      SCOPED_TRACE(name);
      const std::optional<BandInfo> b = known_band(name);
      ASSERT_TRUE(b.has_value());
      EXPECT_EQ(b->cabrillo_freq, c.cabrillo_freq);
      EXPECT_EQ(b->cabrillo_band, c.cabrillo_band);
      EXPECT_EQ(b->adif_band, c.adif_band);
      EXPECT_EQ(mhz_text(b->khz), c.mhz);
    }
  }
}

// Fault: bands typed into the band list as 1.8, 3.5 or 40 M were unknown to
// the export. A band may be named by its lower edge in MHz, which takes no
// M (1.8M would be metres), and a name in metres may have a blank before
// its M (in the table above).
TEST(KnownBand, BandEdgesInMegahertz) {
  struct Case {
    const char* name;
    const char* cabrillo_freq;
    const char* adif_band;
  };
  const Case cases[] = {
      {"1.8", "1800", "160M"},  {"3.5", "3500", "80M"}, {"7", "7000", "40M"},
      {"10.1", "10100", "30M"}, {"14", "14000", "20M"}, {"18", "18068", "17M"},
      {"21", "21000", "15M"},   {"24", "24890", "12M"}, {"28", "28000", "10M"},
      {"50", "50", "6M"},       {"144", "144", "2M"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<BandInfo> b = known_band(c.name);
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->cabrillo_freq, c.cabrillo_freq);
    EXPECT_EQ(b->adif_band, c.adif_band);
    // With the M stripped, "1.8M" still finds the key 1.8, but that entry is not in metres, so the
    // lookup passes over it.
    EXPECT_FALSE(known_band(std::string(c.name) + "M").has_value());
    EXPECT_FALSE(known_band(std::string(c.name) + " M").has_value());
  }
  // 10 is the 10 m band, not 10 MHz.
  EXPECT_EQ(known_band("10")->adif_band, "10M");
}

// Near misses of the stripping: "20MM" loses one M and leaves "20M", "20  M" keeps a blank as "20
// ", and a lone "M" is too short to be stripped. "60" has a plan but no entry among the names.
TEST(KnownBand, OtherNamesAreUnknown) {
  for (const char* name : {"", "M", "MM", "20MM", "60", "1.25", "70CM", "SIX", "20 ", " 20", "3",
                           " M", "20  M", "20 MM", "1.80", "3.50", "7.0", "1,8", "40 M "})
    EXPECT_FALSE(known_band(name).has_value()) << "'" << name << "'";
}

TEST(BandAtKhz, FrequencyKeptOnHfDesignatorFromSixMetresUp) {
  BandInfo b = band_at_khz(14025);
  EXPECT_EQ(b.cabrillo_freq, "14025");
  EXPECT_EQ(b.cabrillo_band, "20M");
  EXPECT_EQ(b.adif_band, "20M");
  EXPECT_EQ(mhz_text(b.khz), "14.025");

  b = band_at_khz(5357);
  EXPECT_EQ(b.cabrillo_freq, "5357");
  EXPECT_EQ(b.adif_band, "60M");

  // Above 50 MHz the two frequencies part: the Cabrillo one becomes the designator 902, while khz
  // keeps 903100 for the ADIF text.
  b = band_at_khz(903100);
  EXPECT_EQ(b.cabrillo_freq, "902");
  EXPECT_EQ(b.cabrillo_band, "902");
  EXPECT_EQ(b.adif_band, "33CM");
  EXPECT_EQ(mhz_text(b.khz), "903.100");

  b = band_at_khz(12000);  // outside every band
  EXPECT_EQ(b.cabrillo_freq, "12000");
  EXPECT_EQ(b.cabrillo_band, "");
  EXPECT_EQ(b.adif_band, "");
}

}  // namespace
}  // namespace contest
