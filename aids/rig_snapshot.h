// What the rig showed at its last poll, as the rig monitor publishes it.
#pragma once

#include <cstdint>
#include <string>

namespace aids {

struct RigSnapshot {
  // Whether the rig answered its last poll. The three fields below hold
  // that answer; they are 0 and empty while the rig is offline.
  bool online = false;
  // The frequency of the rig's current VFO in Hz; 0 when the rig gave none
  // (or none that makes sense: negative, not a number, 1 THz and above).
  std::int64_t frequency_hz = 0;
  // hamlib's mode (an rmode_t, RIG_MODE_NONE when the rig gave none) and
  // hamlib's name of it ("CW", "USB", "PKTUSB", ...).
  std::uint64_t mode = 0;
  std::string mode_name;
  // Counts the changes of the fields above since the monitor started.
  std::uint64_t changes = 0;

  friend bool operator==(const RigSnapshot&, const RigSnapshot&) = default;
};

}  // namespace aids
