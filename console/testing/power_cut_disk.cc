/*
 * Keeps two directories, now_ as the program sees it and synced_ as a power cut would leave it.
 * Their entries share inodes, and each inode again holds live and synced bytes. A call that
 * changes something counts a step first; when the count reaches the chosen step, die() builds
 * left_ from the two views and the call fails. A file sync copies bytes within one inode, while an
 * entry change ends in sync_directory(), which copies the directory. Errors come back as negative
 * errno values.
 */
#include "console/testing/power_cut_disk.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace console::testing {

std::string PowerCutDisk::name_of(Keeps keeps) {
  switch (keeps) {
    case Keeps::kEverything:
      return "kill";
    case Keeps::kSyncedOnly:
      return "power cut";
    case Keeps::kSyncedDataAndEveryEntry:
      return "power cut keeping every directory entry";
    case Keeps::kEveryDataAndSyncedEntries:
      return "power cut keeping every write";
  }
  return "";
}

void PowerCutDisk::load(const Files& files) {
  for (const auto& [name, bytes] : files) {
    // Both directories point to the same inode, so a later sync of the file shows in whichever one
    // a cut keeps. The bytes are given twice to make them count as synced.
    auto node = std::make_shared<Inode>(Inode{bytes, bytes});
    now_[name] = node;
    synced_[name] = node;
  }
}

void PowerCutDisk::cut_before(int n, Keeps keeps, bool half_write) {
  cut_at_ = n;
  keeps_ = keeps;
  half_write_ = half_write;
}

void PowerCutDisk::cut_now(Keeps keeps) {
  if (dead_) return;
  keeps_ = keeps;
  die();
}

bool PowerCutDisk::step_was_write(int n) const {
  // Steps count from 1, so step 1 is at index 0; a number outside the steps taken gives false.
  return n >= 1 && n <= static_cast<int>(write_steps_.size()) && write_steps_[n - 1];
}

bool PowerCutDisk::dies_at_next_step(bool write) {
  ++steps_;
  write_steps_.push_back(write);
  // The count is at least 1 here, so the initial cut_at_ of 0 never matches and the disk runs
  // uncut.
  return steps_ == cut_at_;
}

void PowerCutDisk::die() {
  // Entries and data are chosen separately. A file created and written but not synced is left
  // empty by kSyncedOnly, since open() synced its entry, and left with its bytes by
  // kEveryDataAndSyncedEntries.
  const bool entries = keeps_ == Keeps::kEverything || keeps_ == Keeps::kSyncedDataAndEveryEntry;
  const bool data = keeps_ == Keeps::kEverything || keeps_ == Keeps::kEveryDataAndSyncedEntries;
  for (const auto& [name, node] : entries ? now_ : synced_)
    left_[name] = data ? node->data : node->synced;
  dead_ = true;
}

PowerCutDisk::Files PowerCutDisk::left() const {
  if (dead_) return left_;
  Files files;
  for (const auto& [name, node] : now_) files[name] = node->data;
  return files;
}

PowerCutDisk::Inode* PowerCutDisk::inode(int fd) {
  const auto it = fds_.find(fd);
  return it == fds_.end() ? nullptr : it->second.get();
}

bool PowerCutDisk::sync_directory() {
  if (dies_at_next_step(false)) {
    die();
    return false;
  }
  // Copies the pointers and not the bytes: unsynced data stays unsynced under an entry that is now
  // on the disk.
  synced_ = now_;
  return true;
}

int PowerCutDisk::open(const std::string& name, int flags, int) {
  if (dead_) return -EIO;
  if (name.empty() || name.find('/') != std::string::npos) return -EINVAL;
  auto it = now_.find(name);
  if (it == now_.end()) {
    if ((flags & O_CREAT) == 0) return -ENOENT;
    if (dies_at_next_step(false)) {
      die();
      return -EIO;
    }
    // The entry goes in before the directory sync, so a cut at that second step finds it in now_
    // but not in synced_. Creating a file therefore takes two steps.
    it = now_.emplace(name, std::make_shared<Inode>()).first;
    if (!sync_directory()) return -EIO;
  } else if ((flags & O_CREAT) != 0 && (flags & O_EXCL) != 0) {
    return -EEXIST;
  }
  if ((flags & O_TRUNC) != 0) {
    if (dies_at_next_step(false)) {
      die();
      return -EIO;
    }
    // Only the live bytes go; until the next sync a power cut brings the old contents back.
    it->second->data.clear();
  }
  const int fd = next_fd_++;
  // The descriptor shares the inode, so it still works after its file is renamed or removed.
  fds_[fd] = it->second;
  return fd;
}

ssize_t PowerCutDisk::read_at(int fd, void* buf, std::size_t n, off_t offset) {
  if (dead_) return -EIO;
  Inode* node = inode(fd);
  if (node == nullptr) return -EBADF;
  const auto at = static_cast<std::size_t>(offset);
  // Also keeps the subtraction below from wrapping round when the offset lies past the end.
  if (at >= node->data.size()) return 0;
  const std::size_t got = std::min(n, node->data.size() - at);
  std::memcpy(buf, node->data.data() + at, got);
  return static_cast<ssize_t>(got);
}

ssize_t PowerCutDisk::write_at(int fd, const void* buf, std::size_t n, off_t offset) {
  if (dead_) return -EIO;
  Inode* node = inode(fd);
  if (node == nullptr) return -EBADF;
  const auto put = [&](std::size_t count) {
    const auto at = static_cast<std::size_t>(offset);
    // A write past the end fills the gap with zeros: 2 bytes at offset 5 of a 3-byte file make it
    // 7 bytes long.
    if (node->data.size() < at + count) node->data.resize(at + count, '\0');
    std::memcpy(node->data.data() + at, buf, count);
  };
  if (dies_at_next_step(true)) {
    // Must come before die(), which copies the bytes. The half is rounded down: 2 bytes of 5, none
    // of 1.
    if (half_write_) put(n / 2);
    die();
    return -EIO;
  }
  put(n);
  return static_cast<ssize_t>(n);
}

ssize_t PowerCutDisk::append(int fd, const void* buf, std::size_t n) {
  Inode* node = inode(fd);
  if (node == nullptr) return dead_ ? -EIO : -EBADF;
  return write_at(fd, buf, n, static_cast<off_t>(node->data.size()));
}

off_t PowerCutDisk::size(int fd) {
  if (dead_) return -EIO;
  Inode* node = inode(fd);
  return node == nullptr ? -EBADF : static_cast<off_t>(node->data.size());
}

int PowerCutDisk::status(int fd, FileStatus& status) {
  if (dead_) return -EIO;
  if (inode(fd) == nullptr) return -EBADF;
  status.regular = true;
  status.permissions = 0644;
  return 0;
}

int PowerCutDisk::truncate(int fd, off_t length) {
  if (dead_) return -EIO;
  Inode* node = inode(fd);
  if (node == nullptr) return -EBADF;
  if (dies_at_next_step(false)) {
    die();
    return -EIO;
  }
  node->data.resize(static_cast<std::size_t>(length), '\0');
  return 0;
}

int PowerCutDisk::sync(int fd) {
  if (dead_) return -EIO;
  Inode* node = inode(fd);
  if (node == nullptr) return -EBADF;
  if (dies_at_next_step(false)) {
    die();
    return -EIO;
  }
  node->synced = node->data;
  return 0;
}

int PowerCutDisk::close(int fd) { return fds_.erase(fd) == 1 ? 0 : -EBADF; }

int PowerCutDisk::remove(const std::string& name) {
  if (dead_) return -EIO;
  if (now_.count(name) == 0) return -ENOENT;
  if (dies_at_next_step(false)) {
    die();
    return -EIO;
  }
  now_.erase(name);
  return sync_directory() ? 0 : -EIO;
}

int PowerCutDisk::rename(const std::string& from, const std::string& to) {
  if (dead_) return -EIO;
  const auto it = now_.find(from);
  if (it == now_.end()) return -ENOENT;
  if (dies_at_next_step(false)) {
    die();
    return -EIO;
  }
  // Holds the inode on its own, because the erase makes the iterator invalid. An existing file
  // under the new name is replaced in the same step.
  const std::shared_ptr<Inode> node = it->second;
  now_.erase(it);
  now_[to] = node;
  return sync_directory() ? 0 : -EIO;
}

std::vector<std::string> PowerCutDisk::list() {
  std::vector<std::string> names;
  if (dead_) return names;
  for (const auto& entry : now_) names.push_back(entry.first);
  return names;
}

// An ordinary open, so a missing lock file is created and costs two steps, and an existing one
// costs none.
int PowerCutDisk::lock(const std::string& name) { return open(name, O_RDWR | O_CREAT); }

}  // namespace console::testing
