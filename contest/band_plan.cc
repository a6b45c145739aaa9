#include "contest/band_plan.h"

#include <array>

#include "console/ascii.h"

namespace contest {
namespace {

struct Plan {
  long low_khz, high_khz;     // the band's edges
  long edge_khz;              // what its QSOs are written at
  const char* cabrillo_freq;  // kHz for HF, the designator for VHF and up
  const char* cabrillo_band;
  const char* adif_band;
};

constexpr std::array<Plan, 18> kPlans = {{
    {1800, 2000, 1800, "1800", "160M", "160M"},
    {3500, 4000, 3500, "3500", "80M", "80M"},
    {5330, 5410, 5330, "5330", "60M", "60M"},
    {7000, 7300, 7000, "7000", "40M", "40M"},
    {10100, 10150, 10100, "10100", "30M", "30M"},
    {14000, 14350, 14000, "14000", "20M", "20M"},
    {18068, 18168, 18068, "18068", "17M", "17M"},
    {21000, 21450, 21000, "21000", "15M", "15M"},
    {24890, 24990, 24890, "24890", "12M", "12M"},
    {28000, 29700, 28000, "28000", "10M", "10M"},
    {50000, 54000, 50000, "50", "6M", "6M"},
    {70000, 71000, 70000, "70", "4M", "4M"},
    {144000, 148000, 144000, "144", "2M", "2M"},
    {222000, 225000, 222000, "222", "222", "1.25M"},
    {420000, 450000, 432000, "432", "432", "70CM"},
    {902000, 928000, 902000, "902", "902", "33CM"},
    {1240000, 1300000, 1240000, "1.2G", "1.2G", "23CM"},
    {2300000, 2450000, 2300000, "2.3G", "2.3G", "13CM"},
}};

// The names a band list may use, each with the band it stands for: the
// band in metres (75 m is the phone part of the 80 m band; 222 and 432 are
// the usual names of those bands in MHz), which may carry an M, and the
// band's lower edge in MHz, which may not (1.8M is no band). 10 is the
// 10 m band, not 10 MHz (30 m).
struct Name {
  const char* name;
  long khz;
  bool metres;
};
constexpr std::array<Name, 25> kNames = {{
    {"160", 1800, true},    {"80", 3500, true},     {"75", 3500, true},   {"40", 7000, true},
    {"30", 10100, true},    {"20", 14000, true},    {"17", 18068, true},  {"15", 21000, true},
    {"12", 24890, true},    {"10", 28000, true},    {"6", 50000, true},   {"2", 144000, true},
    {"222", 222000, true},  {"432", 432000, true},  {"1.8", 1800, false}, {"3.5", 3500, false},
    {"7", 7000, false},     {"10.1", 10100, false}, {"14", 14000, false}, {"18", 18068, false},
    {"21", 21000, false},   {"24", 24890, false},   {"28", 28000, false}, {"50", 50000, false},
    {"144", 144000, false},
}};

const Plan* plan_at(long khz) {
  for (const Plan& p : kPlans)
    if (khz >= p.low_khz && khz <= p.high_khz) return &p;
  return nullptr;
}

}  // namespace

std::optional<BandInfo> known_band(std::string_view name) {
  std::string key = console::ascii_upper(name);
  // "40M" and "40 M" are the 40 m band as "40" is.
  bool with_m = false;
  if (key.size() > 1 && key.back() == 'M') {
    key.pop_back();
    if (key.size() > 1 && key.back() == ' ') key.pop_back();
    with_m = true;
  }
  for (const Name& n : kNames) {
    if (key != n.name || (with_m && !n.metres)) continue;
    const Plan& p = *plan_at(n.khz);
    return BandInfo{p.cabrillo_freq, p.cabrillo_band, p.adif_band, p.edge_khz};
  }
  return std::nullopt;
}

BandInfo band_at_khz(long khz) {
  BandInfo info{std::to_string(khz), "", "", khz};
  if (const Plan* p = plan_at(khz)) {
    info.cabrillo_band = p->cabrillo_band;
    info.adif_band = p->adif_band;
    // Cabrillo names the bands from 50 MHz up, it takes no frequency there.
    if (p->low_khz >= 50000) info.cabrillo_freq = p->cabrillo_freq;
  }
  return info;
}

std::string mhz_text(long khz) {
  std::string fraction = std::to_string(khz % 1000);
  fraction.insert(0, 3 - fraction.size(), '0');
  return std::to_string(khz / 1000) + "." + fraction;
}

}  // namespace contest
