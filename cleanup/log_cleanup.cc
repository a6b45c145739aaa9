#include "cleanup/log_cleanup.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "console/ascii.h"
#include "console/console.h"
#include "console/disk.h"
#include "console/end_signal.h"
#include "console/errors.h"
#include "console/file_copy.h"
#include "console/files.h"
#include "console/keyboard.h"
#include "contest/band_log.h"

namespace cleanup {

namespace {

using console::Error;
using console::raise_error;

constexpr int kFileNumber = 1;
constexpr int kMaxLines = 2000;
constexpr off_t kBlock = 128;  // record files are written in whole blocks
constexpr unsigned kWriteBits = 0222;

std::string trim_blanks(std::string s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

// The source must be a file that can be rewritten: a FIFO or a device
// ("Bad file mode": it cannot be a record file) would block the reading or
// never end it, and a file the operator cannot write, or marked read-only
// (no write permission at all, which holds even for the superuser), is
// refused with "Disk Write Protect" before anything is read or written.
void check_source(console::Disk& disk, const std::string& typed) {
  const std::optional<std::string> dos = console::dos_file_name(typed);
  if (!dos) raise_error(Error::kBadFileNumber);
  const console::ExistingFile source(disk, *dos);
  if (!source.exists()) raise_error(Error::kFileNotFound);
  if (!source.regular()) raise_error(Error::kBadFileMode);
  if ((source.permissions() & kWriteBits) == 0) raise_error(Error::kDiskWriteProtect);
  const int fd = disk.open(source.entry(), O_RDWR | O_NONBLOCK);
  if (fd < 0) console::raise_disk_failure(fd);
  disk.close(fd);
}

// Source lines up to the first that starts with the end-of-log marker, at
// most 2000; the file is closed before anything is written. A line feed on
// its own ends a line too: editors on this system end lines with it.
std::vector<std::string> read_source_lines(console::Files& files, const std::string& name) {
  files.open("I", kFileNumber, name);
  std::vector<std::string> lines;
  try {
    lines.reserve(kMaxLines);
    while (static_cast<int>(lines.size()) < kMaxLines) {
      if (files.end_test(kFileNumber)) break;
      std::string line = files.line_read(kFileNumber, console::LineEnds::kCarriageReturnOrLineFeed);
      if (!line.empty() && line[0] == contest::kEndOfLogMarker) break;
      lines.push_back(std::move(line));
    }
  } catch (const std::bad_alloc&) {
    raise_error(Error::kOutOfStringSpace);
  }
  files.close(kFileNumber);
  return lines;
}

// The file kept beside the source while it is rewritten: a DOS name the
// file layer accepts, never the name of the source itself.
std::string temporary_name_for(const std::string& source_dos_name) {
  return source_dos_name == "CLEANUP$.TMP" ? "CLEANUP$.TM1" : "CLEANUP$.TMP";
}

// A copy of that name already there, in any case of its name, was left by
// a run cut off half way (a crash or a power loss in the rewrite: it may
// hold the only good bytes of its file) or belongs to a clean-up working
// now. It is never replaced nor removed: the run is refused with "File
// already open" before anything is written.
void refuse_when_copy_is_there(console::Disk& disk, const std::string& temp) {
  for (const std::string& name : disk.list())
    if (console::ascii_upper(name) == temp) raise_error(Error::kFileAlreadyOpen);
}

// Records 1 to n from the source lines, by character position, and the
// end-of-log marker as record n + 1, as the bytes they make one after the
// other.
std::string band_log_records(const std::vector<std::string>& lines) {
  std::string records;
  records.reserve((lines.size() + 1) * contest::kRecordLength);
  for (const auto& line : lines) records += contest::BandLogRecord::from_text_line(line).bytes();
  records += contest::BandLogRecord::blank_end_of_log_marker().bytes();
  return records;
}

// The bytes of the file from its start, as many as the file has up to `n`.
std::string read_start(console::Disk& disk, int fd, off_t n) {
  std::string bytes(static_cast<std::size_t>(n), '\0');
  const ssize_t got = disk.read_at(fd, bytes.data(), bytes.size(), 0);
  if (got < 0) console::raise_disk_failure(got);
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

// Puts the file back as it was: its first bytes, and its length when the
// rewrite made it longer. True when the file then reads as it was (also
// when the disk took nothing of the rewrite in the first place).
bool put_back(console::Disk& disk, int fd, const std::string& original, off_t old_size) {
  disk.write_at(fd, original.data(), original.size(), 0);
  if (disk.size(fd) > old_size) disk.truncate(fd, old_size);
  disk.sync(fd);
  return disk.size(fd) == old_size &&
         read_start(disk, fd, static_cast<off_t>(original.size())) == original;
}

// The rewrite, in place, so the file keeps its permission bits and its
// hard links, and a symbolic link stays a link with its target cleaned.
// The bytes it changes (the records and the marker, with the rest of their
// last block) are kept first, in memory and as a copy beside the file on
// the disk, and then written in one go: the bytes that writing the records
// one by one would leave, with zero bytes in the part of the last block
// that the file did not have. A failure puts the old bytes back, so the
// file is either as it was or wholly converted; only when the disk takes
// no write at all any more can it stay part-written, and the copy then
// stays too.
void rewrite_as_band_log(console::Disk& disk, const std::string& typed,
                         const std::vector<std::string>& lines) {
  const std::string dos = *console::dos_file_name(typed);
  std::string entry;
  const int fd = console::open_dos_file(disk, dos, O_RDWR, &entry);
  if (fd < 0) console::raise_disk_failure(fd);
  struct Closer {
    console::Disk& disk;
    int fd;
    ~Closer() { disk.close(fd); }
  } closer{disk, fd};

  const off_t old_size = disk.size(fd);
  if (old_size < 0) console::raise_disk_failure(old_size);
  const off_t records_end = static_cast<off_t>(lines.size() + 1) * contest::kRecordLength;
  const off_t changed = (records_end + kBlock - 1) / kBlock * kBlock;
  const std::string original = read_start(disk, fd, std::min(old_size, changed));
  std::string image = original;
  image.resize(static_cast<std::size_t>(changed), '\0');
  const std::string records = band_log_records(lines);
  image.replace(0, records.size(), records);

  const std::string temp = temporary_name_for(console::ascii_upper(entry));
  refuse_when_copy_is_there(disk, temp);
  console::keep_copy(disk, fd, temp, static_cast<off_t>(original.size()));
  // The last moment an end signal stops the program with nothing changed.
  if (console::end_requested()) {
    disk.remove(temp);
    console::raise_normal_end();
  }
  ssize_t rc = disk.write_at(fd, image.data(), image.size(), 0);
  if (rc >= 0) rc = disk.sync(fd);
  if (rc < 0) {
    if (put_back(disk, fd, original, old_size)) disk.remove(temp);
    console::raise_disk_failure(rc);
  }
  disk.remove(temp);
}

}  // namespace

void clean_up_log(console::Console& con) {
  con.print().text(" Clean-up routine").end();
  con.print().text(" ").end();
  const std::string name =
      trim_blanks(console::input_text(con.keyboard, con.screen, "ENTER SOURCE FILE NAME: "));
  check_source(con.disk, name);
  const std::vector<std::string> lines = read_source_lines(con.files, name);
  rewrite_as_band_log(con.disk, name, lines);
  con.print().text("FILE " + name + " HAS BEEN CLEANED, IT IS NOW A STANDARD HAM FILE.").end();
}

}  // namespace cleanup

int run_cleanup(console::Console& console) {
  return console::run_program(console, [&console] { cleanup::clean_up_log(console); });
}
