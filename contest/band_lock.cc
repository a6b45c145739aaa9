/*
 * Derives a lock file's name from a band log file's name and holds its lock through one
 * descriptor, fd_, which is negative while no band is held.
 */
#include "contest/band_lock.h"

#include <cerrno>
#include <optional>

#include "console/disk.h"
#include "console/files.h"

namespace contest {

std::string band_lock_file_name(std::string_view band_file) {
  const std::optional<std::string> dos = console::dos_file_name(band_file);
  if (!dos) return "";
  constexpr std::string_view kData = ".DAT", kLock = ".LCK";
  std::string name = *dos;
  if (name.size() > kData.size() &&
      name.compare(name.size() - kData.size(), kData.size(), kData) == 0)
    name.resize(name.size() - kData.size());
  return name += kLock;
}

BandLock::Result BandLock::take(std::string_view band_file) {
  // Comes first, so a take that fails also leaves no band held.
  release();
  const std::string name = band_lock_file_name(band_file);
  if (name.empty()) return Result::kUnavailable;
  const int fd = disk_.lock(name);
  if (fd == -EWOULDBLOCK) return Result::kInUse;
  if (fd < 0) return Result::kUnavailable;
  fd_ = fd;
  return Result::kTaken;
}

void BandLock::release() {
  if (fd_ < 0) return;
  disk_.close(fd_);
  // Makes a second release, such as the destructor's, do nothing.
  fd_ = -1;
}

}  // namespace contest
