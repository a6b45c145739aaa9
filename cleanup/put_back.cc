#include "cleanup/put_back.h"

#include <fcntl.h>

#include <cerrno>
#include <string_view>

#include "console/ascii.h"
#include "console/console.h"
#include "console/disk.h"
#include "console/errors.h"
#include "console/files.h"
#include "contest/band_lock.h"

namespace cleanup {
namespace {

using contest::JournalReading;
using contest::JournalState;

constexpr std::string_view kInUse = " IS IN USE AT ANOTHER POSITION";

void say(console::Console& con, const std::string& line) { con.print().text(line).end(); }

// The journal's names and their unfinished names, as the directory may hold
// them in any case.
bool is_journal_file(const std::string& entry) {
  const std::string name = console::ascii_upper(entry);
  for (const std::string_view journal :
       {contest::kCleanupJournalName, contest::kCleanupJournalOfItselfName})
    if (name == journal || name == contest::unfinished_journal_name(journal)) return true;
  return false;
}

// Removes the unfinished journal of `journal`: the run that wrote it
// stopped before it touched its file.
void remove_unfinished(console::Disk& disk, std::string_view journal) {
  const std::string unfinished = contest::unfinished_journal_name(journal);
  for (const std::string& entry : disk.list()) {
    if (console::ascii_upper(entry) != unfinished) continue;
    if (const int rc = disk.remove(entry); rc < 0 && rc != -ENOENT) console::raise_disk_failure(rc);
  }
}

// Puts the whole journal `entry` back into its file and removes it.
// False, with the reason on the screen, when its file is missing or held.
bool put_back_journal(console::Console& con, const std::string& journal_name,
                      const std::string& entry, const contest::CleanupJournal& journal) {
  console::Disk& disk = con.disk;
  const std::string file = console::ascii_upper(journal.file);
  const int fd = disk.open(journal.file, O_RDWR | O_NONBLOCK);
  if (fd == -ENOENT) {
    say(con, journal_name + " BELONGS TO " + file + ", WHICH IS NOT THERE: NOTHING CHANGED");
    return false;
  }
  if (fd < 0) console::raise_disk_failure(fd);
  const console::ScopedFd closer(disk, fd);
  console::FileStatus status;
  if (const int rc = disk.status(fd, status); rc < 0) console::raise_disk_failure(rc);
  if (!status.regular) {
    say(con, journal_name + " BELONGS TO " + file + ", WHICH IS NOT A FILE: NOTHING CHANGED");
    return false;
  }
  contest::BandLock band(disk);
  if (band.take(file) == contest::BandLock::Result::kInUse) {
    say(con, file + std::string(kInUse));
    return false;
  }
  if (const long rc = put_back(disk, fd, journal); rc < 0) console::raise_disk_failure(rc);
  // Removing the journal is the end of the put-back: the disk makes the
  // removal last before it returns.
  if (const int rc = disk.remove(entry); rc < 0) console::raise_disk_failure(rc);
  say(con, file + " PUT BACK AS IT WAS BEFORE AN INTERRUPTED CLEAN-UP");
  return true;
}

}  // namespace

JournalLock::~JournalLock() {
  if (fd_ >= 0) disk_.close(fd_);
}

bool JournalLock::take() {
  if (taken_) return true;
  const int fd = disk_.lock(std::string(contest::kCleanupLockName));
  if (fd == -EWOULDBLOCK) return false;
  // No lock to be had: the run goes on as it would alone.
  fd_ = fd;
  taken_ = true;
  return true;
}

long put_back(console::Disk& disk, int fd, const contest::CleanupJournal& journal) {
  const ssize_t put = disk.write_at(fd, journal.saved.data(), journal.saved.size(),
                                    static_cast<off_t>(journal.offset));
  if (put < 0) return put;
  if (const int rc = disk.truncate(fd, static_cast<off_t>(journal.old_length)); rc < 0) return rc;
  return disk.sync(fd);
}

bool journal_files_exist(console::Disk& disk, const std::optional<std::string>& source) {
  for (const std::string& entry : disk.list())
    if (is_journal_file(entry) && console::ascii_upper(entry) != source) return true;
  return false;
}

bool put_back_interrupted_clean_ups(console::Console& con, JournalLock& lock,
                                    const std::optional<std::string>& source) {
  if (!journal_files_exist(con.disk)) return true;
  if (!lock.take()) {
    say(con, std::string(contest::kCleanupJournalName) + std::string(kInUse));
    return false;
  }
  for (const std::string_view name :
       {contest::kCleanupJournalName, contest::kCleanupJournalOfItselfName}) {
    const std::string journal_name(name);
    remove_unfinished(con.disk, name);
    std::string entry;
    const std::optional<JournalReading> reading =
        contest::read_journal_file(con.disk, journal_name, &entry);
    if (!reading) continue;
    switch (reading->state) {
      case JournalState::kHeaderless:
        // The operator's own file of that name, to be cleaned.
        if (source == journal_name) continue;
        say(con, journal_name + " WAS LEFT BY AN OLDER LOG_CLEANUP: NOTHING CHANGED, SEE README");
        return false;
      case JournalState::kDamaged:
        say(con, journal_name + " IS DAMAGED: NOTHING PUT BACK, NOTHING CHANGED");
        return false;
      case JournalState::kWhole:
        if (!put_back_journal(con, journal_name, entry, reading->journal)) return false;
        break;
    }
  }
  return true;
}

}  // namespace cleanup
