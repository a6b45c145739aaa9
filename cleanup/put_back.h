// The way back from a rewrite: the clean-up's journal (CLEANUP$.TMP,
// contest/cleanup_journal.h) put back into its file, at once when a write
// fails, and at the start of the next run when a run was cut off (a crash,
// a power cut) while its journal was on the disk.
#pragma once

#include <optional>
#include <string>

#include "contest/cleanup_journal.h"

namespace console {
class Console;
class Disk;
}  // namespace console

namespace cleanup {

// The lock on the clean-up's journals (contest::kCleanupLockName), taken
// when a run first needs it and held to the end of the run.
class JournalLock {
 public:
  explicit JournalLock(console::Disk& disk) : disk_(disk) {}
  ~JournalLock();
  JournalLock(const JournalLock&) = delete;
  JournalLock& operator=(const JournalLock&) = delete;

  // True when this run may work with the journals: it holds the lock, or
  // no lock can be had here (a file system without locks). False when
  // another clean-up holds it.
  bool take();

 private:
  console::Disk& disk_;
  int fd_ = -1;
  bool taken_ = false;
};

// Writes the journal's saved bytes back into the file open on `fd`, cuts
// the file to its old length and puts it on the disk. Returns 0 or the
// -errno of the first call that failed.
long put_back(console::Disk& disk, int fd, const contest::CleanupJournal& journal);

// Whether a journal or an unfinished one is in the directory, leaving out
// the operator's own file `source` (a DOS name) when it has such a name.
bool journal_files_exist(console::Disk& disk,
                         const std::optional<std::string>& source = std::nullopt);

// Before anything else in a run: every unfinished journal (its file was
// never touched) is removed, and every whole journal is put back into its
// file and then removed, each with a line on the screen. A journal that
// cannot be put back safely (damaged, naming a file that is not there,
// headerless as an older clean-up left its copy, its file held by a
// logger) is left alone and reported on the screen; then nothing is
// written and the result is false. `source`, the DOS name the operator
// typed, is a file of the operator's own when it is a headerless file of a
// journal's name. A disk failure ends the program with its run-time error
// (the journal stays for the next run).
bool put_back_interrupted_clean_ups(console::Console& con, JournalLock& lock,
                                    const std::optional<std::string>& source);

}  // namespace cleanup
