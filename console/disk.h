// The disk seam: the few POSIX calls the file layer and the printer spool
// use, relative to one directory (the contest directory). Every call returns
// a negative errno on failure, so a test can inject ENOSPC, EROFS, EIO, ...
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "console/errors.h"

namespace console {

// What a descriptor is open on.
struct FileStatus {
  bool regular = false;      // a regular file, not a FIFO, device or directory
  unsigned permissions = 0;  // the permission bits of its mode (07777)
};

class Disk {
 public:
  virtual ~Disk() = default;
  // `name` is a plain file name within the directory, never a path.
  virtual int open(const std::string& name, int flags, int mode = 0644) = 0;  // fd or -errno
  virtual ssize_t read_at(int fd, void* buf, std::size_t n, off_t offset) = 0;
  virtual ssize_t write_at(int fd, const void* buf, std::size_t n, off_t offset) = 0;
  virtual ssize_t append(int fd, const void* buf, std::size_t n) = 0;  // O_APPEND files
  virtual off_t size(int fd) = 0;                                      // or -errno
  virtual int status(int fd, FileStatus& status) = 0;                  // 0 or -errno
  // Cuts the file back to `length` bytes (undoing a write that failed half way).
  virtual int truncate(int fd, off_t length) = 0;
  virtual int sync(int fd) = 0;
  // Makes writes to `fd` wait until they are taken (clears O_NONBLOCK, with
  // which the printer opens a named pipe without waiting for its reader).
  virtual int set_blocking(int /*fd*/) { return 0; }
  virtual int close(int fd) = 0;
  virtual int remove(const std::string& name) = 0;
  virtual int rename(const std::string& from, const std::string& to) = 0;
  // Names of the entries of the directory (for finding a file whatever the
  // case of its name).
  virtual std::vector<std::string> list() = 0;

  // Band locks. Takes an exclusive advisory lock on the lock file `name`
  // (created empty when missing, never written) and returns the descriptor
  // that holds it; close() releases it, and so does the end of the process,
  // a crash included. -EWOULDBLOCK when another holder has the lock; another
  // -errno when the lock cannot be had at all (the file cannot be created,
  // the file system keeps no locks). A disk without locks gives -ENOLCK.
  virtual int lock(const std::string& name);

  // Folders of the contest directory (contest_setup keeps each old contest
  // in one). Each takes plain names and returns 0 (a descriptor for
  // open_in) or -errno; a disk without folders gives -ENOSYS. An entry made
  // or removed is put on the disk before the call returns, as with open
  // and remove.
  virtual int make_directory(const std::string& name);
  virtual int remove_directory(const std::string& name);
  // Opens, creates or removes the file `name` in the folder `folder`.
  virtual int open_in(const std::string& folder, const std::string& name, int flags,
                      int mode = 0644);
  virtual int remove_in(const std::string& folder, const std::string& name);
  // Puts the entries of folder `name` on the disk; "" is the contest
  // directory itself.
  virtual int sync_directory(const std::string& name);
};

// The run-time error for a disk call that returned -errno. With `creating`
// (a new directory entry), no room means a full directory ("Too many
// files") rather than a full disk.
Error disk_error(long result, bool creating = false);

// Ends the program for a disk call that returned -errno: with the normal end
// when the call gave up because an end signal came (-EINTR, see
// end_signal.h), otherwise with the run-time error of disk_error.
[[noreturn]] void raise_disk_failure(long result, bool creating = false);

// A descriptor of a disk, closed when this goes out of scope; a negative
// one (an open or a lock that failed) is left alone.
class ScopedFd {
 public:
  ScopedFd(Disk& disk, int fd) : disk_(disk), fd_(fd) {}
  ~ScopedFd() {
    if (fd_ >= 0) disk_.close(fd_);
  }
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  int get() const { return fd_; }

 private:
  Disk& disk_;
  int fd_;
};

// The real disk, in `directory` (the current directory by default). Names
// are taken relative to a descriptor of that directory; a name holding a
// '/' is refused with -EINVAL. Reads and writes go on until every byte is
// moved (a short count only at the end of the file for a read). An open, a
// read or an append that waits (a FIFO, a device) and is woken by an end
// signal gives up with -EINTR; write_at always goes on to its end.
class PosixDisk : public Disk {
 public:
  explicit PosixDisk(std::string directory = ".");
  ~PosixDisk() override;
  int open(const std::string& name, int flags, int mode = 0644) override;
  ssize_t read_at(int fd, void* buf, std::size_t n, off_t offset) override;
  ssize_t write_at(int fd, const void* buf, std::size_t n, off_t offset) override;
  ssize_t append(int fd, const void* buf, std::size_t n) override;
  off_t size(int fd) override;
  int status(int fd, FileStatus& status) override;
  int truncate(int fd, off_t length) override;
  int sync(int fd) override;
  int set_blocking(int fd) override;
  int close(int fd) override;
  int remove(const std::string& name) override;
  int rename(const std::string& from, const std::string& to) override;
  std::vector<std::string> list() override;
  // An fcntl lock on the whole file: one per open file description where
  // the kernel has them (so two holders in one process exclude each other
  // too), the classic per-process one otherwise. Both work over NFS.
  int lock(const std::string& name) override;
  int make_directory(const std::string& name) override;
  int remove_directory(const std::string& name) override;
  int open_in(const std::string& folder, const std::string& name, int flags,
              int mode = 0644) override;
  int remove_in(const std::string& folder, const std::string& name) override;
  int sync_directory(const std::string& name) override;

 private:
  // A descriptor of the folder `name`, or -errno.
  int open_folder(const std::string& name);
  int dir_fd_;
};

}  // namespace console
