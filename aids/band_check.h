// Whether the rig's frequency lies in the band being logged.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace aids {

// Whether a frequency (in Hz) lies in the band of a band name as a contest's
// band list has it, by log_export's band plan. The name is read, blanks and
// letter case aside, first as metres with or without an M (20, 40 M, 160M,
// 2, and the 222 and 432 of VHF), then as MHz (1.8, 3.5, 14, 144), then as
// kHz (1800, 14000). The frequency is judged in whole kHz, the figure the
// log stores, so 14350.9 kHz is still in the band 20 (14000 to 14350 kHz).
// nullopt when the name is no band the plan knows, or there is no frequency
// (0 Hz or less): nothing can be said.
std::optional<bool> frequency_in_band(std::string_view band, std::int64_t frequency_hz);

}  // namespace aids
