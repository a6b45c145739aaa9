// The band locks a setup run holds: the lock a logger holds on the band log
// file it works (contest/band_lock.h), taken for every band log file of the
// contest before setup deletes HAMDES.DAT and for each band typed in the
// dialogue, and held until setup ends, so no logger writes a band log file
// that setup keeps or empties.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "contest/band_lock.h"

namespace setup {

// After the band log file's name when a logger holds it.
inline constexpr std::string_view kBandInUseMessage = " IS IN USE AT ANOTHER POSITION";

class BandLocks {
 public:
  explicit BandLocks(console::Disk& disk) : disk_(disk) {}

  // Takes the lock of `band_file` (a band log file name); one already held
  // is kept. kInUse when a logger holds it; kUnavailable when no lock can be
  // had here, in which case setup goes on as the logger does.
  contest::BandLock::Result take(const std::string& band_file);

 private:
  console::Disk& disk_;
  std::set<std::string> held_;  // lock file names
  std::vector<std::unique_ptr<contest::BandLock>> locks_;
};

}  // namespace setup
