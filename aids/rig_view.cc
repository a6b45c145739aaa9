/*
 * Pure functions that turn a rig snapshot into what the logger stores or shows; they keep no state
 * and do not talk to the rig. Modes are classified by testing hamlib's mode bits against two sets,
 * and texts are cut or padded to fixed widths. For the screen, rig_row_text() gets the warning
 * from rig_out_of_band() and leaves the layout to rig_row_text_of().
 */
#include "aids/rig_view.h"

#include <hamlib/rig.h>

#include <type_traits>

#include "aids/band_check.h"

namespace aids {
namespace {

// The snapshot's header names a plain integer type and no hamlib one, so a different rmode_t has
// to stop the build here.
static_assert(std::is_same_v<rmode_t, std::uint64_t>, "RigSnapshot::mode holds an rmode_t");

constexpr std::uint64_t kCwModes = RIG_MODE_CW | RIG_MODE_CWR | RIG_MODE_CWN;
constexpr std::uint64_t kVoiceModes =
    RIG_MODE_USB | RIG_MODE_LSB | RIG_MODE_AM | RIG_MODE_FM | RIG_MODE_WFM | RIG_MODE_FMN |
    RIG_MODE_AMN | RIG_MODE_AMS | RIG_MODE_SAM | RIG_MODE_SAL | RIG_MODE_SAH | RIG_MODE_DSB |
    RIG_MODE_ECSSUSB | RIG_MODE_ECSSLSB | RIG_MODE_ISBUSB | RIG_MODE_ISBLSB | RIG_MODE_DSTAR |
    RIG_MODE_C4FM | RIG_MODE_P25 | RIG_MODE_DPMR | RIG_MODE_NXDNVN | RIG_MODE_NXDN_N | RIG_MODE_DCR;

// Whether every bit of a mode lies in a set of modes.
bool within(std::uint64_t mode, std::uint64_t set) { return mode != 0 && (mode & ~set) == 0; }

std::string fitted(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string right_aligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::optional<std::string_view> logger_mode(std::uint64_t rig_mode) {
  // CW | USB has a bit outside either set, so it passes neither test and gives nullopt.
  if (within(rig_mode, kCwModes)) return "CW";
  if (within(rig_mode, kVoiceModes)) return "PH";
  return std::nullopt;
}

std::string ninth_field(const RigSnapshot& rig) {
  // 999'999'999 Hz gives 999999, the last that fits; 999 Hz gives 0 and so blanks.
  const std::int64_t khz = rig.frequency_hz / 1000;
  if (!rig.online || khz <= 0 || khz > 999'999) return std::string(kNinthFieldWidth, ' ');
  return fitted(std::to_string(khz), kNinthFieldWidth);
}

std::string rig_row_text(const RigSnapshot& rig, std::string_view band) {
  return rig_row_text_of(rig, rig_out_of_band(rig, band));
}

std::string rig_row_text_of(const RigSnapshot& rig, bool out_of_band) {
  if (!rig.online) return fitted("RIG OFFLINE", kRigTextWidth);
  // As wide as the 9 columns of the number and " KHZ" together, so the mode keeps its column
  // without a frequency.
  std::string frequency(13, ' ');
  if (rig.frequency_hz > 0) {
    // 14'025'190 Hz gives 140251 tenths, shown as "14025.1".
    const std::int64_t tenths = rig.frequency_hz / 100;
    std::string khz = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    // 10'368'100'000 Hz would be "10368100.0", ten characters, so the decimal goes.
    if (khz.size() > 9) khz = std::to_string(tenths / 10);
    frequency = right_aligned(khz, 9) + " KHZ";
  }
  const char* warning = out_of_band ? "OUT OF BAND" : "";
  return fitted("RIG " + frequency + " " + fitted(rig.mode_name, 7) + " " + warning, kRigTextWidth);
}

bool rig_out_of_band(const RigSnapshot& rig, std::string_view band) {
  return rig.online && frequency_in_band(band, rig.frequency_hz) == false;
}

}  // namespace aids
