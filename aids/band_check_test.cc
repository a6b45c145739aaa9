/*
 * Checks frequency_in_band() against three tables: the edges of the bands, the ways a band name
 * may be written, and the inputs that give no answer. Each row is a Case that check() compares
 * with the function's result. The expected values rest on the limits in the contest band plan, so
 * a change there can fail these tests.
 */
#include "aids/band_check.h"

#include <gtest/gtest.h>

#include <optional>

namespace aids {
namespace {

struct Case {
  const char* band;
  long long hz;
  // nullopt means that nothing can be said, which a row keeps apart from false, a known band that
  // the frequency is outside of.
  std::optional<bool> in_band;
};

// EXPECT_EQ lets the remaining rows run after a mismatch, and the message tells which row it was.
void check(const Case& c) {
  EXPECT_EQ(frequency_in_band(c.band, c.hz), c.in_band) << "band '" << c.band << "' at " << c.hz;
}

// Dividing by 1000 drops the part below 1 kHz: 14'350'999 Hz becomes 14350 and is inside,
// 13'999'999 Hz becomes 13999 and is outside.
TEST(FrequencyInBand, EdgesAreInsideAndJudgedInWholeKhz) {
  const Case cases[] = {
      {"20", 14'000'000, true},   {"20", 13'999'999, false},  {"20", 14'350'000, true},
      {"20", 14'350'999, true},   {"20", 14'351'000, false},  {"20", 7'025'000, false},
      {"160", 1'800'000, true},   {"160", 2'000'999, true},   {"160", 2'001'000, false},
      {"10", 28'000'000, true},   {"10", 29'700'000, true},   {"10", 29'701'000, false},
      {"432", 420'000'000, true}, {"432", 450'000'000, true}, {"432", 451'000'000, false},
      {"222", 223'500'000, true}, {"6", 50'125'000, true},    {"6", 28'500'000, false},
  };
  for (const Case& c : cases) check(c);
}

// "1.8" is read as 1 and 800 thousandths, so 1800 kHz. "14000" is first tried as MHz, finds no
// band at 14'000'000 kHz, and is then taken as kHz.
TEST(FrequencyInBand, BandNamesInMetresMhzOrKhz) {
  const Case cases[] = {
      // Metres, with or without an M, in either case, with blanks.
      {"40", 7'025'000, true},
      {"40M", 7'025'000, true},
      {"40m", 7'025'000, true},
      {"40 M", 7'025'000, true},
      {" 40 ", 7'025'000, true},
      {"40 M", 14'025'000, false},
      {"75", 3'800'000, true},  // the phone part of 80 m
      {"80", 3'510'000, true},
      {"30", 10'120'000, true},
      {"17", 18'100'000, true},
      {"15", 21'025'000, true},
      {"12", 24'900'000, true},
      {"2", 144'200'000, true},
      // Metres come first: 2 is 2 m, not 2 MHz in 160 m; 10 is 10 m.
      {"2", 1'900'000, false},
      {"10", 10'120'000, false},
      // MHz.
      {"1.8", 1'838'000, true},
      {"1.8", 3'510'000, false},
      {"3.5", 3'510'000, true},
      {"3.5", 3'790'000, true},
      {"7", 7'025'000, true},
      {"10.1", 10'120'000, true},
      {"14", 14'025'000, true},
      {"14", 21'025'000, false},
      {"21", 21'025'000, true},
      {"28", 28'500'000, true},
      {"50", 50'125'000, true},
      {"144", 144'200'000, true},
      // kHz.
      {"1800", 1'838'000, true},
      {"14000", 14'025'000, true},
      {"14000", 7'025'000, false},
  };
  for (const Case& c : cases) check(c);
}

// "5" finds no band as 5000 kHz or as 5 kHz. "1.25" has a decimal point, so only 1250 kHz is
// tried.
TEST(FrequencyInBand, NothingToSayWithoutAKnownBandOrAFrequency) {
  const Case cases[] = {
      {"", 14'025'000, std::nullopt},
      {"M", 14'025'000, std::nullopt},
      {"20MM", 14'025'000, std::nullopt},
      {"X", 14'025'000, std::nullopt},
      {"1.2.3", 1'200'000, std::nullopt},
      {"5", 5'000'000, std::nullopt},
      {"1.25", 223'000'000, std::nullopt},
      {".", 14'025'000, std::nullopt},
      {"20", 0, std::nullopt},
      {"20", -14'025'000, std::nullopt},
  };
  for (const Case& c : cases) check(c);
}

}  // namespace
}  // namespace aids
