/*
 * Carries out file calls relative to a directory descriptor that the constructor opens once, so a
 * later change of the working directory does not move them. If that open failed, its -errno stays
 * in dir_fd_ and is what the calls on names return. Opens, reads and writes interrupted by a
 * signal are retried, but those that may wait give up once an end signal is noted. Callers turn a
 * negative result into a run-time error with disk_error, or end the program with
 * raise_disk_failure.
 */
#include "console/disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "console/end_signal.h"

namespace console {

Error disk_error(long result, bool creating) {
  switch (static_cast<int>(-result)) {
    case ENOSPC:
    case EDQUOT:
      return creating ? Error::kTooManyFiles : Error::kDiskFull;
    case EFBIG:
      return Error::kDiskFull;
    case EMFILE:
    case ENFILE:
      return Error::kTooManyFiles;
    // A directory at its link limit refuses a new folder with EMLINK, so a create counts it as a
    // full directory.
    case EMLINK:
      return creating ? Error::kTooManyFiles : Error::kDiskMediaError;
    case EROFS:
    case EACCES:
    case EPERM:
      return Error::kDiskWriteProtect;
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
      return Error::kDiskNotReady;
    case ENOENT:
      // A file that vanished; a create failing so means the directory
      // itself is gone.
      return creating ? Error::kDiskMediaError : Error::kFileNotFound;
    default:
      return Error::kDiskMediaError;
  }
}

void raise_disk_failure(long result, bool creating) {
  // Tested first because disk_error has no case for EINTR and would report a media error.
  if (result == -EINTR) raise_normal_end();
  raise_error(disk_error(result, creating));
}

namespace {

// Plain names only: the disk never reaches outside its directory.
bool plain_name(const std::string& name) {
  // An embedded NUL is refused because c_str() would end there and the system would act on a
  // shorter name.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

PosixDisk::PosixDisk(std::string directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  dir_fd_ = fd < 0 ? -errno : fd;
}

PosixDisk::~PosixDisk() {
  if (dir_fd_ >= 0) ::close(dir_fd_);
}

int PosixDisk::open(const std::string& name, int flags, int mode) {
  if (dir_fd_ < 0) return dir_fd_;
  if (!plain_name(name)) return -EINVAL;
  int fd;
  // An ordinary signal starts the open again; after an end signal the loop stops and the caller
  // gets -EINTR.
  do {
    fd = ::openat(dir_fd_, name.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR && !end_requested());
  if (fd < 0) return -errno;
  // A file just created must still be there after a power cut.
  if (flags & O_CREAT) ::fsync(dir_fd_);
  return fd;
}

ssize_t PosixDisk::read_at(int fd, void* buf, std::size_t n, off_t offset) {
  auto* p = static_cast<char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    // Each pass asks for the rest only: with n = 128 and 100 bytes read, the next call wants 28
    // bytes at offset + 100.
    const ssize_t got = ::pread(fd, p + done, n - done, offset + static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR && !end_requested()) continue;
      // An error after some bytes were read returns the errno alone, and the count so far is lost.
      return -errno;
    }
    // End of file, so the caller sees a count below n, or 0 when the offset is at or past the end.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

namespace {

// Writes all n bytes through `write_some(p, count, done)`, going on after a
// partial write or a signal; -errno on failure. With `stop_on_end`, a write
// that waits and is woken by an end signal gives up with -EINTR.
template <class WriteSome>
ssize_t write_all(const void* buf, std::size_t n, bool stop_on_end, WriteSome write_some) {
  const auto* p = static_cast<const char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t put = write_some(p + done, n - done, done);
    if (put < 0) {
      if (errno == EINTR && !(stop_on_end && end_requested())) continue;
      // Bytes written before the failure stay in the file; the caller is not told how many there
      // were.
      return -errno;
    }
    // A write that takes nothing and reports no error would otherwise keep this loop turning for
    // ever.
    if (put == 0) return -ENOSPC;
    done += static_cast<std::size_t>(put);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

ssize_t PosixDisk::write_at(int fd, const void* buf, std::size_t n, off_t offset) {
  // A record or a block is written whole, whatever signal comes.
  return write_all(buf, n, false, [&](const char* p, std::size_t count, std::size_t done) {
    return ::pwrite(fd, p, count, offset + static_cast<off_t>(done));
  });
}

ssize_t PosixDisk::append(int fd, const void* buf, std::size_t n) {
  // The printer: a reader that stops reading must not hold the program.
  return write_all(buf, n, true, [&](const char* p, std::size_t count, std::size_t) {
    // No offset is passed on, as the descriptor's own position moves past the bytes already
    // written.
    return ::write(fd, p, count);
  });
}

off_t PosixDisk::size(int fd) {
  struct stat st;
  if (::fstat(fd, &st) < 0) return -errno;
  return st.st_size;
}

int PosixDisk::status(int fd, FileStatus& status) {
  struct stat st;
  if (::fstat(fd, &st) < 0) return -errno;
  status.regular = S_ISREG(st.st_mode);
  status.permissions = static_cast<unsigned>(st.st_mode & 07777);
  return 0;
}

int PosixDisk::truncate(int fd, off_t length) {
  int rc;
  // Retried even after an end signal, so that a request to end cannot leave the file uncut.
  do {
    rc = ::ftruncate(fd, length);
  } while (rc < 0 && errno == EINTR);
  return rc < 0 ? -errno : 0;
}

int PosixDisk::sync(int fd) {
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc < 0 && errno == EINTR);
  return rc < 0 ? -errno : 0;
}

int PosixDisk::set_blocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  // Only O_NONBLOCK is cleared from the flags just read, which keeps others such as O_APPEND.
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) return -errno;
  return 0;
}

// Not retried on EINTR: Linux has released the descriptor by then, and its number may already
// belong to another file.
int PosixDisk::close(int fd) { return ::close(fd) < 0 ? -errno : 0; }

int PosixDisk::remove(const std::string& name) {
  if (dir_fd_ < 0) return dir_fd_;
  if (!plain_name(name)) return -EINVAL;
  // With flags 0 this removes files but not folders; remove_directory does those.
  if (::unlinkat(dir_fd_, name.c_str(), 0) < 0) return -errno;
  ::fsync(dir_fd_);
  return 0;
}

int PosixDisk::rename(const std::string& from, const std::string& to) {
  if (dir_fd_ < 0) return dir_fd_;
  if (!plain_name(from) || !plain_name(to)) return -EINVAL;
  // An existing file called `to` is replaced in one step, so that name is never missing in
  // between.
  if (::renameat(dir_fd_, from.c_str(), dir_fd_, to.c_str()) < 0) return -errno;
  // The new name must survive a power cut as well as the data.
  ::fsync(dir_fd_);
  return 0;
}

std::vector<std::string> PosixDisk::list() {
  std::vector<std::string> names;
  // Failures here give an empty list, which the caller cannot tell from an empty directory.
  if (dir_fd_ < 0) return names;
  // fdopendir takes over its descriptor, so it gets a copy of ours.
  const int fd = ::openat(dir_fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DIR* dir = ::fdopendir(fd);
  // The descriptor is still ours when fdopendir fails; after a success closedir closes it.
  if (dir == nullptr) {
    ::close(fd);
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  // readdir promises no order, so sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

// These defaults let a disk without locks or folders leave the calls out, unlike the pure virtual
// ones.
int Disk::lock(const std::string&) { return -ENOLCK; }
int Disk::make_directory(const std::string&) { return -ENOSYS; }
int Disk::remove_directory(const std::string&) { return -ENOSYS; }
int Disk::open_in(const std::string&, const std::string&, int, int) { return -ENOSYS; }
int Disk::remove_in(const std::string&, const std::string&) { return -ENOSYS; }
int Disk::sync_directory(const std::string&) { return -ENOSYS; }

int PosixDisk::lock(const std::string& name) {
  // Opened for writing because fcntl grants F_WRLCK only on a writable descriptor.
  const int fd = open(name, O_RDWR | O_CREAT, 0644);
  if (fd < 0) return fd;
  // Zeroed because F_OFD_SETLK requires l_pid to be 0.
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;  // from byte 0, length 0: the whole file
  int rc = -1;
#ifdef F_OFD_SETLK
  rc = ::fcntl(fd, F_OFD_SETLK, &whole);
  // EINVAL is the answer of a kernel that does not know F_OFD_SETLK, so the per-process lock is
  // tried instead.
  if (rc < 0 && errno == EINVAL) rc = ::fcntl(fd, F_SETLK, &whole);
#else
  rc = ::fcntl(fd, F_SETLK, &whole);
#endif
  if (rc < 0) {
    // A lock held elsewhere reads as EAGAIN or EACCES, as the system has it.
    const int error = errno == EAGAIN || errno == EACCES ? EWOULDBLOCK : errno;
    ::close(fd);
    // The errno was copied before the close, which may overwrite it.
    return -error;
  }
  // The descriptor stays open and passes to the caller, since closing it would drop the lock.
  return fd;
}

int PosixDisk::make_directory(const std::string& name) {
  if (dir_fd_ < 0) return dir_fd_;
  if (!plain_name(name)) return -EINVAL;
  if (::mkdirat(dir_fd_, name.c_str(), 0777) < 0) return -errno;
  ::fsync(dir_fd_);
  return 0;
}

int PosixDisk::remove_directory(const std::string& name) {
  if (dir_fd_ < 0) return dir_fd_;
  if (!plain_name(name)) return -EINVAL;
  // Only an empty folder can go; one with entries left fails.
  if (::unlinkat(dir_fd_, name.c_str(), AT_REMOVEDIR) < 0) return -errno;
  ::fsync(dir_fd_);
  return 0;
}

int PosixDisk::open_folder(const std::string& name) {
  if (dir_fd_ < 0) return dir_fd_;
  if (!plain_name(name)) return -EINVAL;
  // O_DIRECTORY makes a plain file of this name fail with -ENOTDIR. The caller closes the
  // descriptor.
  const int fd = ::openat(dir_fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd < 0 ? -errno : fd;
}

int PosixDisk::open_in(const std::string& folder, const std::string& name, int flags, int mode) {
  if (!plain_name(name)) return -EINVAL;
  const int dir = open_folder(folder);
  if (dir < 0) return dir;
  int fd;
  do {
    fd = ::openat(dir, name.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR && !end_requested());
  // Taken now because the fsync and close below may change errno. The file stays open after its
  // folder's descriptor is closed.
  const int result = fd < 0 ? -errno : fd;
  if (fd >= 0 && (flags & O_CREAT)) ::fsync(dir);
  ::close(dir);
  return result;
}

int PosixDisk::remove_in(const std::string& folder, const std::string& name) {
  if (!plain_name(name)) return -EINVAL;
  const int dir = open_folder(folder);
  if (dir < 0) return dir;
  int result = ::unlinkat(dir, name.c_str(), 0) < 0 ? -errno : 0;
  if (result == 0) ::fsync(dir);
  ::close(dir);
  return result;
}

int PosixDisk::sync_directory(const std::string& name) {
  // An empty name must be handled before open_folder, which refuses it; dir_fd_ is synced and
  // stays open.
  if (name.empty()) return dir_fd_ < 0 ? dir_fd_ : sync(dir_fd_);
  const int dir = open_folder(name);
  if (dir < 0) return dir;
  const int result = sync(dir);
  ::close(dir);
  return result;
}

}  // namespace console
