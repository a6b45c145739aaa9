#include "console/file_copy.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "console/disk.h"
#include "console/end_signal.h"
#include "console/files.h"

namespace console {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

ExistingFile::ExistingFile(Disk& disk, const std::string& dos_name) : disk_(disk) {
  const int fd = open_dos_file(disk, dos_name, O_RDONLY | O_NONBLOCK, &entry_);
  if (fd == -ENOENT) return;
  if (fd < 0) raise_disk_failure(fd);
  if (const int rc = disk.status(fd, status_); rc < 0) {
    disk.close(fd);
    raise_disk_failure(rc);
  }
  fd_ = fd;
}

ExistingFile::~ExistingFile() {
  if (fd_ >= 0) disk_.close(fd_);
}

void keep_copy(Disk& disk, int from, const std::string& copy, off_t limit) {
  // The copy being made. Every copy's name has three characters after its
  // point, so with a '~' added it is no DOS name: never a file that a
  // program opens by name. One left by a run that was cut off is written
  // over.
  const std::string temporary = copy + "~";
  const int to = disk.open(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (to < 0) raise_disk_failure(to, true);
  const auto fail = [&](long rc) {
    disk.close(to);
    disk.remove(temporary);
    raise_disk_failure(rc);
  };
  std::string bytes(kChunk, '\0');
  for (off_t offset = 0; offset < limit;) {
    if (end_requested()) fail(-EINTR);
    const auto want = static_cast<std::size_t>(std::min<off_t>(limit - offset, kChunk));
    const ssize_t got = disk.read_at(from, bytes.data(), want, offset);
    if (got < 0) fail(got);
    if (got == 0) break;
    if (const ssize_t put = disk.write_at(to, bytes.data(), static_cast<std::size_t>(got), offset);
        put < 0)
      fail(put);
    offset += got;
  }
  if (const int rc = disk.sync(to); rc < 0) fail(rc);
  if (const int rc = disk.close(to); rc < 0) {
    disk.remove(temporary);
    raise_disk_failure(rc);
  }
  if (const int rc = disk.rename(temporary, copy); rc < 0) {
    disk.remove(temporary);
    raise_disk_failure(rc);
  }
}

}  // namespace console
