// A disk in memory that can be cut off at any step, by a kill or by a power
// cut, for the sweeps that check what a program leaves on the disk when it
// stops there. Beside what the program sees it keeps what a power cut
// would leave: a file's data reaches the disk at a sync of the file; a new,
// renamed or removed directory entry at the end of the call that made it,
// where the real disk syncs its directory, and a cut may come between the
// change and that sync.
//
//   PowerCutDisk disk;
//   disk.load({{"HM20.DAT", bytes}});
//   disk.cut_before(7, PowerCutDisk::Keeps::kSyncedOnly);
//   run(disk);                                  // the disk dies at step 7
//   const PowerCutDisk::Files left = disk.left();
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/disk.h"

namespace console::testing {

class PowerCutDisk : public Disk {
 public:
  using Files = std::map<std::string, std::string>;  // name, bytes

  // What the disk holds after the cut.
  enum class Keeps {
    kEverything,               // a kill: the system keeps every call that returned
    kSyncedOnly,               // a power cut: unsynced data and directory entries are lost
    kSyncedDataAndEveryEntry,  // entries kept, unsynced data lost
    kEveryDataAndSyncedEntries,
  };
  static std::string name_of(Keeps keeps);

  // Puts `files` on the disk, all of them synced.
  void load(const Files& files);
  // The steps so far: each write, append, truncation and sync, each change
  // of a directory entry and each sync of the directory after it.
  int steps() const { return steps_; }
  // The disk dies just before step `n` (counted from 1 since it was made):
  // `keeps` says what stays, and with `half_write`, when that step is a
  // write, its first half reaches the file first. From then on every
  // call fails with EIO and changes nothing.
  void cut_before(int n, Keeps keeps, bool half_write = false);
  // The disk dies now, after the program's last step (what it left
  // unsynced when it ended is lost with a power cut).
  void cut_now(Keeps keeps);
  bool cut() const { return dead_; }
  // What the disk holds: after a cut what the cut left, otherwise what the
  // program sees now.
  Files left() const;
  // Whether step n, on a clean run, was a write (for the half writes).
  bool step_was_write(int n) const;

  int open(const std::string& name, int flags, int mode = 0644) override;
  ssize_t read_at(int fd, void* buf, std::size_t n, off_t offset) override;
  ssize_t write_at(int fd, const void* buf, std::size_t n, off_t offset) override;
  ssize_t append(int fd, const void* buf, std::size_t n) override;
  off_t size(int fd) override;
  int status(int fd, FileStatus& status) override;
  int truncate(int fd, off_t length) override;
  int sync(int fd) override;
  int close(int fd) override;
  int remove(const std::string& name) override;
  int rename(const std::string& from, const std::string& to) override;
  std::vector<std::string> list() override;
  // A lock is always had: the disk serves one program at a time.
  int lock(const std::string& name) override;

 private:
  struct Inode {
    std::string data;    // as the program sees it
    std::string synced;  // as a power cut leaves it
  };
  using Directory = std::map<std::string, std::shared_ptr<Inode>>;
  // Counts a step; true when the disk dies before it.
  bool dies_at_next_step(bool write);
  void die();
  Inode* inode(int fd);
  // The entry change done: the directory goes to the disk.
  bool sync_directory();

  Directory now_, synced_;
  std::map<int, std::shared_ptr<Inode>> fds_;
  int next_fd_ = 3;
  int steps_ = 0;
  std::vector<bool> write_steps_;
  int cut_at_ = 0;
  Keeps keeps_ = Keeps::kSyncedOnly;
  bool half_write_ = false;
  bool dead_ = false;
  Files left_;
};

}  // namespace console::testing
