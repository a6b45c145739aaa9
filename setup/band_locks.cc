#include "setup/band_locks.h"

namespace setup {

contest::BandLock::Result BandLocks::take(const std::string& band_file) {
  // Two locks of one file exclude each other even in one process.
  const std::string name = contest::band_lock_file_name(band_file);
  if (held_.count(name) != 0) return contest::BandLock::Result::kTaken;
  auto lock = std::make_unique<contest::BandLock>(disk_);
  const contest::BandLock::Result result = lock->take(band_file);
  if (result == contest::BandLock::Result::kTaken) {
    held_.insert(name);
    locks_.push_back(std::move(lock));
  }
  return result;
}

}  // namespace setup
