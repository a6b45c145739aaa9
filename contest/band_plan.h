// Amateur bands as a contest log names them, with their Cabrillo and ADIF
// forms.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace contest {

struct BandInfo {
  std::string cabrillo_freq;  // QSO: frequency: the band edge in kHz (HF) or its designator (VHF)
  std::string cabrillo_band;  // CATEGORY-BAND value ("20M", "222"); empty outside every band
  std::string adif_band;      // ADIF BAND ("20M", "1.25M", "70CM"); empty outside every band
  long khz = 0;               // the frequency written as ADIF FREQ (in MHz)
};

// The band of a band name as typed into the band list, in either case: the
// band in metres (160, 80, 75, 40, 30, 20, 17, 15, 12, 10, 6, 2, and 222 and
// 432 for those bands in MHz), with or without a trailing M, which may
// follow one blank ("40 M"); or the band's lower edge in MHz (1.8, 3.5, 7,
// 10.1, 14, 18, 21, 24, 28, 50, 144), without an M. nullopt for any other
// name.
std::optional<BandInfo> known_band(std::string_view name);

// The band holding a frequency given in kHz (--band-freq): the frequency
// itself for the QSO lines, except on VHF where Cabrillo takes the band's
// designator.
BandInfo band_at_khz(long khz);

// kHz as MHz with three decimals: 14000 -> "14.000".
std::string mhz_text(long khz);

}  // namespace contest
