// The band being logged: its band log file, the lock on it, and what the
// load builds from the file in memory (the log lines, the sorted call
// index, the worked exchanges table). The file is read whole by the load,
// after that only single records, for the undo, the delete and the edit.
// Each operation that writes it gets the open file from the re-open check
// and hands it to the write here, which writes through it (the write order
// is the open file's) and closes it; the in-memory parts follow each
// write.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "contest/band_lock.h"
#include "contest/band_log.h"
#include "contest/band_log_file.h"
#include "logger/band/call_index.h"
#include "logger/band/in_memory_log.h"
#include "logger/band/worked_exchanges.h"

namespace console {
class Files;
}

namespace logger {

using contest::BandLock;

// Thrown to restart the logger from its start-up: by the new-band command,
// and by the re-open check when the contest description file in the
// directory is no longer the one read at the start-up.
struct Restart {};

// After the band log file name, when another logger holds the band.
inline constexpr std::string_view kBandInUseMessage = " IS IN USE AT ANOTHER POSITION";

class Band {
 public:
  explicit Band(console::Files& files);

  // Nothing of a band is held any more: no entries, an empty call index, no
  // multipliers, and the lock given up so that others may log the band.
  void clear();

  // Takes the band of `file_name`, of the contest whose description file
  // begins with `contest_description`. Its band log file must exist ("File
  // not found" otherwise, and nothing is created) and take writes ("Disk
  // Write Protect" otherwise, before a contact could be typed in vain). Then
  // it is locked against a second logger; the band is the one named even
  // when that fails. The file stays open for the load unless another
  // logger holds the band. With `locked_ahead` holding the band's lock
  // already, the band takes that lock over.
  BandLock::Result take(std::string_view file_name, std::string_view contest_description,
                        BandLock* locked_ahead = nullptr);

  // Called with the multiplier count each time the load meets an exchange
  // that is new to the worked exchanges table.
  using NewMultiplier = std::function<void(int count)>;
  // The load, on a band just taken: reads the entries of the band log file up
  // to its end-of-log marker into the in-memory log, the sorted call index
  // (in suffix-first order for suffix dupe sheets) and the worked exchanges
  // table, and closes the file. Returns the record of the last entry; none
  // for an empty band.
  std::optional<contest::BandLogRecord> load(bool suffix_first,
                                             const NewMultiplier& new_multiplier);

  // Whether this logger holds the lock on the band.
  bool locked() const { return lock_.held(); }

  const std::string& file_name() const { return file_name_; }
  // The band as the contest's band list names it ("20" of HM20.DAT).
  std::string_view band_name() const;
  const InMemoryLog& log() const { return log_; }
  const CallIndex& index() const { return index_; }
  const WorkedExchanges& worked() const { return worked_; }
  bool suffix_first() const { return suffix_first_; }
  int last() const { return log_.last(); }
  // 2000 entries: neither the log lines nor the call index take one more.
  bool full() const { return last() >= contest::kMaxEntries; }

  // The dupe check: an entry whose call key is that of `prefix` (4
  // characters) and the first three characters of `suffix`; 0 when none.
  int entry_with_call_key(std::string_view prefix, std::string_view suffix) const;

  // The re-open check, run before every operation that writes the band log
  // file: throws Restart when the first line of the contest description
  // file is no longer the contest's description; otherwise returns the
  // band log file, open until the operation's write closes it.
  [[nodiscard]] contest::BandLogFile reopen();
  // Enter: the re-open check, with the band log file kept open here for the
  // commit that the main loop runs next.
  void reopen_for_commit();
  // The file Enter opened, handed to the commit.
  contest::BandLogFile file_for_commit();

  struct Appended {
    int entry;            // its entry number
    bool new_multiplier;  // its exchange was new to the worked table
  };
  // Writes `record` through `file` as the entry after the last one, with
  // the end-of-log marker after it, and closes the file; the in-memory log,
  // the call index and the worked exchanges table take the entry. The band
  // is not full.
  Appended append(contest::BandLogFile file, const contest::BandLogRecord& record);

  // Removes entry n (1 to the last) through `file`: the last entry moves
  // into number n and the marker follows the new last entry; the file is
  // closed. The worked exchanges table keeps what it holds. Returns the
  // call display form of the entry removed.
  std::string remove(contest::BandLogFile file, int n);

  // Writes `record` over entry n (1 to the last) through `file` and closes
  // it; log line n becomes the record's, and a changed call is filed again
  // under its new call key. The worked exchanges table keeps what it holds.
  void rewrite(contest::BandLogFile file, int n, const contest::BandLogRecord& record);

 private:
  console::Files& files_;
  BandLock lock_;
  std::string file_name_;            // "HM" + band + ".DAT"
  std::string contest_description_;  // what the re-open check holds the file to
  // The band log file while it stays open between two steps: from the take
  // to the load, and from Enter to the commit.
  std::optional<contest::BandLogFile> held_;
  bool suffix_first_ = true;
  InMemoryLog log_;
  CallIndex index_;
  WorkedExchanges worked_;
};

}  // namespace logger
