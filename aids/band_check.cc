#include "aids/band_check.h"

#include <string>

#include "console/ascii.h"
#include "contest/band_plan.h"

namespace aids {
namespace {

// The band plan's name of the band (its ADIF band) that a contest's band
// name stands for; empty when the name is no known band.
std::string plan_band_of(std::string_view band) {
  std::string name;
  for (const char c : band) {
    if (c == ' ') continue;
    name.push_back(console::ascii_upper(c));
  }
  if (std::optional<contest::BandInfo> metres = contest::known_band(name)) return metres->adif_band;

  // A number with at most one decimal point and three decimals: MHz or kHz.
  long whole = 0, thousandths = 0;
  int decimals = -1;
  for (const char c : name) {
    if (c == '.' && decimals < 0) {
      decimals = 0;
    } else if (c >= '0' && c <= '9' && decimals < 3 && whole < 10'000'000) {
      if (decimals < 0) {
        whole = whole * 10 + (c - '0');
      } else {
        thousandths = thousandths * 10 + (c - '0');
        ++decimals;
      }
    } else {
      return "";
    }
  }
  if (name.empty() || name == ".") return "";
  for (int d = decimals < 0 ? 0 : decimals; d < 3; ++d) thousandths *= 10;
  const std::string as_mhz = contest::band_at_khz(whole * 1000 + thousandths).adif_band;
  if (!as_mhz.empty() || decimals >= 0) return as_mhz;
  return contest::band_at_khz(whole).adif_band;
}

}  // namespace

std::optional<bool> frequency_in_band(std::string_view band, std::int64_t frequency_hz) {
  const std::string wanted = plan_band_of(band);
  if (wanted.empty() || frequency_hz <= 0) return std::nullopt;
  const long khz = static_cast<long>(frequency_hz / 1000);
  return contest::band_at_khz(khz).adif_band == wanted;
}

}  // namespace aids
