/*
 * Runs the test doubles for keys, clock and disk, plus a scratch directory. Scripted keys form a
 * queue of steps, each a key or a descriptor's readiness, which the key wait consumes from the
 * front. The disk wrapper counts and logs a call first, then either returns a negative errno
 * without reaching the inner disk or passes the call on. Faults and signals are armed as absolute
 * call numbers, the count so far plus n, so they can be set in the middle of a test.
 */
#include "console/testing/fakes.h"

#include <stdlib.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace console::testing {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // mkdtemp overwrites the six X's in place, so the pattern must be a writable string. An empty
  // TMPDIR counts as unset.
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/contest-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code, a failed removal is not thrown; an exception leaving a destructor would
  // end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::read(const std::string& name) const {
  // A missing file leaves the stream failed, so the iterators meet the end at once and the result
  // is empty.
  std::ifstream in(file(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool TempDir::exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

std::vector<std::string> TempDir::names() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_))
    names.push_back(e.path().filename().string());
  // The directory iterator gives no fixed order; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

ScriptedKeys::ScriptedKeys(std::vector<Key> keys) {
  for (const Key& key : keys) press(key);
}

ScriptedKeys& ScriptedKeys::type(std::string_view text) {
  for (char c : text) press(Key::character(static_cast<uint8_t>(c)));
  return *this;
}

ScriptedKeys& ScriptedKeys::press(Key key) {
  steps_.push_back(Step{key, std::nullopt});
  return *this;
}

ScriptedKeys& ScriptedKeys::ready(int fd) {
  steps_.push_back(Step{Key{}, fd});
  return *this;
}

Key ScriptedKeys::next_key() {
  // Consecutive readiness steps are all worked off before a key is taken: with ready(7), ready(8),
  // "a", both calls are made and then "a" is returned. Readiness at the very end of the script
  // still makes its call before KeysExhausted is thrown.
  while (!steps_.empty() && steps_.front().ready_fd) {
    const int fd = *steps_.front().ready_fd;
    // The step is removed before the call, so a callback that looks at the script or adds to it
    // finds this step gone.
    steps_.pop_front();
    watches_.call(fd);  // passed over when not watched
  }
  if (steps_.empty()) throw KeysExhausted{};
  Key key = steps_.front().key;
  steps_.pop_front();
  return key;
}

// Only looks; the break stays for next_key(). A readiness step in front of a break hides it until
// next_key() has passed that step.
bool ScriptedKeys::break_waiting() {
  return !steps_.empty() && !steps_.front().ready_fd &&
         steps_.front().key.code == Key::Code::kBreak;
}

bool ScriptedKeys::watch(int fd, std::function<void()> on_ready) {
  watches_.set(fd, std::move(on_ready));
  return true;
}

void ScriptedKeys::unwatch(int fd) { watches_.erase(fd); }

std::vector<int> ScriptedKeys::watched() const { return watches_.fds(); }

DateTime FixedClock::now() {
  // The reading is taken before the clock moves on: set to A with B and C queued, readings give A,
  // B, C, C.
  const DateTime t = t_;
  if (!later_.empty()) {
    t_ = later_.front();
    later_.pop_front();
  }
  return t;
}

// Searches the log, where calls are entered before their outcome is known. The match must start
// the line, so "open write x" does not count.
bool FaultyDisk::changed_files() const {
  for (const std::string& call : calls_)
    for (const char* change :
         {"write ", "append ", "truncate ", "rename ", "remove ", "mkdir ", "rmdir "})
      if (call.rfind(change, 0) == 0) return true;
  return false;
}

void FaultyDisk::fail_write(int nth, int error, bool sticky) {
  // After 3 writes, nth 2 arms write number 5. Arming again replaces the earlier fault.
  fail_write_at_ = writes_ + nth;
  fail_write_errno_ = error;
  fail_write_sticky_ = sticky;
}

void FaultyDisk::fail_open(int nth, int error) {
  fail_open_at_ = opens_ + nth;
  fail_open_errno_ = error;
}

void FaultyDisk::fail_sync(int nth, int error) {
  fail_sync_at_ = syncs_ + nth;
  fail_sync_errno_ = error;
}

void FaultyDisk::fail_read(int nth, int error) {
  fail_read_at_ = reads_ + nth;
  fail_read_errno_ = error;
}

void FaultyDisk::signal_at_read(int nth, int signal) {
  signal_read_at_ = reads_ + nth;
  read_signal_ = signal;
}

void FaultyDisk::signal_at_write(int nth, int signal) {
  signal_write_at_ = writes_ + nth;
  write_signal_ = signal;
}

void FaultyDisk::signal_at_sync(int nth, int signal) {
  signal_sync_at_ = syncs_ + nth;
  sync_signal_ = signal;
}

// A descriptor not opened or locked through this disk, or already closed, gives "?".
std::string FaultyDisk::name_of(int fd) const {
  for (const auto& [f, name] : fds_)
    if (f == fd) return name;
  return "?";
}

int FaultyDisk::open(const std::string& name, int flags, int mode) {
  ++opens_;
  calls_.push_back("open " + name);
  // A failed open still uses up its number, and no descriptor is recorded for it.
  if (opens_ == fail_open_at_) return -fail_open_errno_;
  const int fd = inner_.open(name, flags, mode);
  if (fd >= 0) fds_.emplace_back(fd, name);
  return fd;
}

ssize_t FaultyDisk::read_at(int fd, void* buf, std::size_t n, off_t offset) {
  ++reads_;
  calls_.push_back("read " + name_of(fd));
  // raise() returns after the handler has run, so the signal is handled before the read. If a
  // fault is armed for the same read, the signal still comes first.
  if (reads_ == signal_read_at_) std::raise(read_signal_);
  if (reads_ == fail_read_at_) return -fail_read_errno_;
  return inner_.read_at(fd, buf, n, offset);
}

// write_at() and append() share this one count. Armed at 3, a plain fault hits write 3 alone and a
// sticky one hits 3, 4, 5 and so on; 0 means none is armed.
bool FaultyDisk::write_fails() {
  ++writes_;
  if (writes_ == signal_write_at_) std::raise(write_signal_);
  return fail_write_at_ > 0 &&
         (writes_ == fail_write_at_ || (fail_write_sticky_ && writes_ > fail_write_at_));
}

ssize_t FaultyDisk::write_at(int fd, const void* buf, std::size_t n, off_t offset) {
  calls_.push_back("write " + name_of(fd));
  if (write_fails()) return -fail_write_errno_;
  return inner_.write_at(fd, buf, n, offset);
}

ssize_t FaultyDisk::append(int fd, const void* buf, std::size_t n) {
  calls_.push_back("append " + name_of(fd));
  if (write_fails()) return -fail_write_errno_;
  return inner_.append(fd, buf, n);
}

off_t FaultyDisk::size(int fd) { return inner_.size(fd); }

int FaultyDisk::status(int fd, FileStatus& status) { return inner_.status(fd, status); }

int FaultyDisk::truncate(int fd, off_t length) {
  calls_.push_back("truncate " + name_of(fd));
  return inner_.truncate(fd, length);
}

int FaultyDisk::sync(int fd) {
  ++syncs_;
  calls_.push_back("sync " + name_of(fd));
  if (syncs_ == signal_sync_at_) std::raise(sync_signal_);
  if (syncs_ == fail_sync_at_) return -fail_sync_errno_;
  return inner_.sync(fd);
}

int FaultyDisk::set_blocking(int fd) {
  calls_.push_back("set_blocking " + name_of(fd));
  return inner_.set_blocking(fd);
}

int FaultyDisk::close(int fd) {
  calls_.push_back("close " + name_of(fd));
  // The system reuses descriptor numbers, and name_of() takes the first match, so a stale entry
  // would give a later file the old name. The log line above needs the name before it is erased.
  fds_.erase(
      std::remove_if(fds_.begin(), fds_.end(), [fd](const auto& e) { return e.first == fd; }),
      fds_.end());
  return inner_.close(fd);
}

int FaultyDisk::remove(const std::string& name) {
  calls_.push_back("remove " + name);
  return inner_.remove(name);
}

int FaultyDisk::rename(const std::string& from, const std::string& to) {
  calls_.push_back("rename " + from + " " + to);
  return inner_.rename(from, to);
}

std::vector<std::string> FaultyDisk::list() {
  calls_.push_back("list");
  return inner_.list();
}

int FaultyDisk::lock(const std::string& name) {
  calls_.push_back("lock " + name);
  // The exchange clears the fault as it is returned, so the following lock reaches the inner disk.
  if (fail_lock_errno_ != 0) return -std::exchange(fail_lock_errno_, 0);
  const int fd = inner_.lock(name);
  if (fd >= 0) fds_.emplace_back(fd, name);
  return fd;
}

int FaultyDisk::make_directory(const std::string& name) {
  calls_.push_back("mkdir " + name);
  return inner_.make_directory(name);
}

int FaultyDisk::remove_directory(const std::string& name) {
  calls_.push_back("rmdir " + name);
  return inner_.remove_directory(name);
}

// Logged and remembered under the joined path, so later reads and writes on the descriptor show
// the folder too.
int FaultyDisk::open_in(const std::string& folder, const std::string& name, int flags, int mode) {
  ++opens_;
  const std::string path = folder + "/" + name;
  calls_.push_back("open " + path);
  if (opens_ == fail_open_at_) return -fail_open_errno_;
  const int fd = inner_.open_in(folder, name, flags, mode);
  if (fd >= 0) fds_.emplace_back(fd, path);
  return fd;
}

int FaultyDisk::remove_in(const std::string& folder, const std::string& name) {
  calls_.push_back("remove " + folder + "/" + name);
  return inner_.remove_in(folder, name);
}

int FaultyDisk::sync_directory(const std::string& name) {
  // Shares the count with sync(): after fail_sync(2, EIO), a file sync followed by a folder sync
  // fails at the folder.
  ++syncs_;
  calls_.push_back("sync " + (name.empty() ? std::string(".") : name) + "/");
  if (syncs_ == fail_sync_at_) return -fail_sync_errno_;
  return inner_.sync_directory(name);
}

}  // namespace console::testing
