// An open band log file: the one way a program reads or writes the records
// of a band log file after it is made. Opening it gives the handle, which
// closes the file when it goes, and only the handle reads records and
// writes entries, each write in the order that keeps the end-of-log marker
// on the disk whatever happens between two writes. Underneath it is a
// record file of the file layer, under a file number no other open file
// holds at the open.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "contest/band_log.h"

namespace console {
class Files;
}

namespace contest {

class BandLogFile {
 public:
  enum class Mode {
    // The band a logger takes: the file must exist ("File not found",
    // nothing created) and take writes ("Disk Write Protect" when it
    // cannot be opened for writing or has no write permission at all).
    kTake,
    // A write of the logger's after the re-open check: the file as the
    // record-file open finds it, created empty when it went missing.
    kWrite,
    // A reader that changes nothing (log_export): the file must exist, and
    // it is opened for reading only.
    kRead,
  };

  // Opens the band log file `name` and lays the ten record fields over its
  // record buffer. A failure ends the program with its run-time error.
  BandLogFile(console::Files& files, std::string_view name, Mode mode);
  ~BandLogFile();
  BandLogFile(BandLogFile&& other) noexcept;
  BandLogFile& operator=(BandLogFile&& other) noexcept;
  BandLogFile(const BandLogFile&) = delete;
  BandLogFile& operator=(const BandLogFile&) = delete;

  // Closes the file now; nothing happens when it is closed already.
  void close();

  // Record r: zero bytes past the end of the file.
  BandLogRecord read(int r);

  // The load: calls `entry(r, record)` for each record from 1 up to the
  // end-of-log marker, at most 2000 records. Any status byte but the
  // marker's makes the record an entry. Without a marker the log ends with
  // the last record whose status byte the file holds (a record cut short
  // reads as zero bytes past the end). The records are read in one read,
  // never more of the file than those 2000 records, however long it is.
  void read_entries(const std::function<void(int, const BandLogRecord&)>& entry);
  // The same load as bytes: the records of the entries, 55 bytes each in
  // file order (a record cut short filled with zero bytes), read in one
  // read; the marker and what follows it are not kept.
  std::string read_entry_records();

  // Writes `record` as entry n, with the end-of-log marker after it. The
  // marker goes to the disk first: a failure between the two writes leaves
  // the old marker in record n, so the worst case is this entry missing,
  // never a log without its marker.
  void append(int n, const BandLogRecord& record);

  // Removes entry n of a log whose newest entry is `newest` (n from 1 to
  // `newest`): the newest entry takes number n, then the marker goes into
  // the newest entry's record. A failure between the two writes leaves the
  // newest entry twice, never a loss. Returns the entry removed, as read.
  BandLogRecord remove(int n, int newest);

  // Writes `record` over entry n.
  void rewrite(int n, const BandLogRecord& record);

 private:
  void write(int r, const BandLogRecord& record);

  console::Files* files_;
  int number_ = 0;  // the file layer's number; 0 once closed
};

}  // namespace contest
