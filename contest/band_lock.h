// The lock a program holds on a band log file while it works it, so that a
// second operating position (or a clean-up or setup run beside a logger)
// cannot change the same band log file at the same time. It is an advisory
// lock on a lock file beside the band log file (HM20.LCK for HM20.DAT) in
// the contest directory: the system drops it when its holder ends, a crash
// included, and it works on a network file system that several positions
// share.
#pragma once

#include <string>
#include <string_view>

namespace console {
class Disk;
}

namespace contest {

// The lock file of a band log file: its DOS name with the extension .LCK in
// place of .DAT (or .LCK added to a name with another extension); empty for
// a name the file layer cannot use.
std::string band_lock_file_name(std::string_view band_file);

class BandLock {
 public:
  enum class Result {
    kTaken,        // this logger holds the band
    kInUse,        // another logger holds it
    kUnavailable,  // no lock can be had here (read-only directory, no locks)
  };

  explicit BandLock(console::Disk& disk) : disk_(disk) {}
  ~BandLock() { release(); }
  BandLock(const BandLock&) = delete;
  BandLock& operator=(const BandLock&) = delete;

  // Locks the band of `band_file`, giving up any band held before.
  Result take(std::string_view band_file);
  void release();
  bool held() const { return fd_ >= 0; }
  // This lock and `other`, of the same disk, trade what they hold: a band
  // locked ahead is handed to the lock that works it.
  void swap(BandLock& other) noexcept {
    const int fd = fd_;
    fd_ = other.fd_;
    other.fd_ = fd;
  }

 private:
  console::Disk& disk_;
  int fd_ = -1;
};

}  // namespace contest
