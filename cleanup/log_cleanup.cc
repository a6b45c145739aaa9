#include "cleanup/log_cleanup.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cleanup/put_back.h"
#include "console/ascii.h"
#include "console/console.h"
#include "console/disk.h"
#include "console/end_signal.h"
#include "console/errors.h"
#include "console/file_copy.h"
#include "console/files.h"
#include "console/keyboard.h"
#include "contest/band_lock.h"
#include "contest/band_log.h"
#include "contest/cleanup_journal.h"

namespace cleanup {

namespace {

using console::Error;
using console::raise_error;

constexpr int kFileNumber = 1;
constexpr int kMaxLines = 2000;
// The most that 2000 line reads take from a file: 255 characters and a
// carriage return and line feed each. What lies beyond is never read, so a
// huge file (a sparse one, a disk image named by mistake) costs no more
// than a full band.
constexpr long long kMaxSourceBytes = kMaxLines * (255LL + 2);
constexpr off_t kBlock = 128;  // record files are written in whole blocks
constexpr unsigned kWriteBits = 0222;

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
  files.end_content_at(kFileNumber, kMaxSourceBytes);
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

// Records 1 to n from the source lines, by character position, and the
// end-of-log marker as record n + 1, as the bytes they make one after the
// other. Letters a to z of the call, the exchange, the mode and the
// operator become capitals, as the logger stores what is typed, so the
// dupe check and the exports find an entry typed in with an editor.
std::string band_log_records(const std::vector<std::string>& lines) {
  std::string records;
  records.reserve((lines.size() + 1) * contest::kRecordLength);
  for (const auto& line : lines) {
    contest::BandLogRecord r = contest::BandLogRecord::from_text_line(line);
    for (std::string* field : {&r.prefix, &r.suffix, &r.exchange, &r.mode, &r.operator_field})
      *field = console::ascii_upper(*field);
    records += r.bytes();
  }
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

// Puts the journal on the disk under its name: written whole under its
// unfinished name, synced, then renamed (the disk makes the new name last
// before it returns). A failure removes the unfinished journal and ends
// the program with the disk's run-time error; the file is untouched.
void write_journal(console::Disk& disk, const std::string& name,
                   const contest::CleanupJournal& journal) {
  const std::string unfinished = contest::unfinished_journal_name(name);
  const int fd = disk.open(unfinished, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) console::raise_disk_failure(fd, true);
  const std::string bytes = contest::journal_bytes(journal);
  long rc = disk.write_at(fd, bytes.data(), bytes.size(), 0);
  if (rc >= 0) rc = disk.sync(fd);
  if (const int closed = disk.close(fd); rc >= 0) rc = closed;
  if (rc >= 0) rc = disk.rename(unfinished, name);
  if (rc < 0) {
    disk.remove(unfinished);
    console::raise_disk_failure(rc);
  }
}

// True when the file open on `fd` now holds what the journal saved and has
// its old length (also when the disk never took the rewrite).
bool reads_as_before(console::Disk& disk, int fd, const contest::CleanupJournal& journal) {
  return disk.size(fd) == static_cast<off_t>(journal.old_length) &&
         read_start(disk, fd, static_cast<off_t>(journal.saved.size())) == journal.saved;
}

// The rewrite, in place, so the file keeps its permission bits and its
// hard links, and a symbolic link stays a link with its target cleaned.
// The bytes it changes (the records and the marker, with the rest of their
// last block) are saved first in the journal, and then written in one go:
// the bytes that writing the records one by one would leave, with zero
// bytes in the part of the last block that the file did not have. A
// failure puts the old bytes back at once; a run cut off leaves the
// journal, and the next run puts them back. So the file is either as it
// was or wholly converted.
void rewrite_as_band_log(console::Disk& disk, const std::string& dos,
                         const std::vector<std::string>& lines) {
  std::string entry;
  const int fd = console::open_dos_file(disk, dos, O_RDWR, &entry);
  if (fd < 0) console::raise_disk_failure(fd);
  const console::ScopedFd closer(disk, fd);

  const off_t old_size = disk.size(fd);
  if (old_size < 0) console::raise_disk_failure(old_size);
  const off_t records_end = static_cast<off_t>(lines.size() + 1) * contest::kRecordLength;
  const off_t changed = (records_end + kBlock - 1) / kBlock * kBlock;
  contest::CleanupJournal journal{.file = entry,
                                  .old_length = static_cast<std::uint64_t>(old_size),
                                  .offset = 0,
                                  .saved = read_start(disk, fd, std::min(old_size, changed))};
  std::string image = journal.saved;
  image.resize(static_cast<std::size_t>(changed), '\0');
  const std::string records = band_log_records(lines);
  image.replace(0, records.size(), records);

  const std::string journal_name = contest::cleanup_journal_name(console::ascii_upper(entry));
  write_journal(disk, journal_name, journal);
  // The last moment an end signal stops the program with nothing changed.
  if (console::end_requested()) {
    disk.remove(journal_name);
    console::raise_normal_end();
  }
  ssize_t rc = disk.write_at(fd, image.data(), image.size(), 0);
  if (rc >= 0) rc = disk.sync(fd);
  if (rc < 0) {
    // The journal goes only when the file is sure to be as it was; a disk
    // that takes no write any more may have taken none of the rewrite.
    put_back(disk, fd, journal);
    if (reads_as_before(disk, fd, journal)) disk.remove(journal_name);
    console::raise_disk_failure(rc);
  }
  disk.remove(journal_name);
}

}  // namespace

bool clean_up_log(console::Console& con) {
  con.print().text(" Clean-up routine").end();
  con.print().text(" ").end();
  const std::string name = std::string(
      console::trimmed(console::input_text(con.keyboard, con.screen, "ENTER SOURCE FILE NAME: ")));
  const std::optional<std::string> dos = console::dos_file_name(name);
  JournalLock journal_lock(con.disk);
  if (!put_back_interrupted_clean_ups(con, journal_lock, dos)) return false;
  check_source(con.disk, name);
  // The band is held from before the first byte is read to the end of the
  // run, so no logger writes the file behind the clean-up's back. A file
  // whose lock would be the journals' own is held by that one.
  contest::BandLock band(con.disk);
  const bool held = contest::band_lock_file_name(*dos) == contest::kCleanupLockName
                        ? journal_lock.take()
                        : band.take(*dos) != contest::BandLock::Result::kInUse;
  if (!held) {
    con.print().text(*dos + " IS IN USE AT ANOTHER POSITION").end();
    return false;
  }
  const std::vector<std::string> lines = read_source_lines(con.files, name);
  // Another clean-up may be at work, or have come and gone since this one
  // began: its journal is never written over.
  if (!journal_lock.take() || journal_files_exist(con.disk, dos)) {
    con.print()
        .text(std::string(contest::kCleanupJournalName) + " IS IN USE AT ANOTHER POSITION")
        .end();
    return false;
  }
  rewrite_as_band_log(con.disk, *dos, lines);
  con.print().text("FILE " + name + " HAS BEEN CLEANED, IT IS NOW A STANDARD HAM FILE.").end();
  return true;
}

}  // namespace cleanup

int run_cleanup(console::Console& console) {
  bool refused = false;
  const int status =
      console::run_program(console, [&] { refused = !cleanup::clean_up_log(console); });
  return refused ? 1 : status;
}
