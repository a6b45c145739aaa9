// Copies kept before a program writes over a file that may hold what an
// operator logged, so that nothing is lost: contest_setup keeps HAMDES.BAK
// and HM<band>.BAK, log_cleanup the part of its source that it rewrites.
#pragma once

#include <sys/types.h>

#include <limits>
#include <string>

#include "console/disk.h"

namespace console {

// An existing file of the contest directory, open for reading for work on
// the whole file, and closed when this goes. It is opened without waiting,
// so a FIFO does not hold the program up before it is seen not to be a
// regular file.
class ExistingFile {
 public:
  // Opens the entry that `dos_name` stands for (see open_dos_file). A
  // failure other than a missing file ends the program with the disk's
  // run-time error.
  ExistingFile(Disk& disk, const std::string& dos_name);
  ~ExistingFile();
  ExistingFile(const ExistingFile&) = delete;
  ExistingFile& operator=(const ExistingFile&) = delete;

  bool exists() const { return fd_ >= 0; }
  // A regular file: not a FIFO, a device or a directory.
  bool regular() const { return exists() && status_.regular; }
  unsigned permissions() const { return status_.permissions; }
  int fd() const { return fd_; }
  // The name of the directory entry (its case as it is on the disk).
  const std::string& entry() const { return entry_; }

 private:
  Disk& disk_;
  int fd_ = -1;
  std::string entry_;
  FileStatus status_;
};

// Copies the first `limit` bytes (or all, when the file is shorter) of the
// file open on `from` into the file `copy` of the contest directory, and
// puts the copy on the disk before it returns. `copy` is a DOS name with
// three characters after its point. The copy is made under a temporary
// name (`copy` and '~') and renamed to `copy` only when it is whole, so an older
// file of that name stays until then. An end signal stops the copy between
// blocks. A failure removes the temporary file and ends the program with
// the disk's run-time error (the normal end for an end signal).
void keep_copy(Disk& disk, int from, const std::string& copy,
               off_t limit = std::numeric_limits<off_t>::max());

}  // namespace console
