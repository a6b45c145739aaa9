// Fakes for the seams, shared by the tests of every folder: keys, display,
// clock, disk and printer port, each recording what the program did with
// it, and the usual set-ups of a test on them.
#pragma once

#include <cerrno>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/clock.h"
#include "console/console.h"
#include "console/disk.h"
#include "console/end_signal.h"
#include "console/keyboard.h"
#include "console/printer.h"
#include "console/screen.h"

namespace console::testing {

// Thrown by a scripted key source that has run out, so a test sees where
// the program was waiting.
struct KeysExhausted {};

// Keys from a script; a script that runs out throws KeysExhausted.
class ScriptedKeys : public KeySource {
 public:
  ScriptedKeys() = default;
  explicit ScriptedKeys(std::vector<Key> keys);
  // Adds the characters of `text` as character keys.
  ScriptedKeys& type(std::string_view text);
  ScriptedKeys& press(Key key);
  // A watched fd is readable at this point of the script ("the rig
  // changed here"): the next key wait makes its call, as the terminal
  // does while it waits, and then takes the key after it. An fd not
  // watched then is passed over, as the terminal would not look at it.
  ScriptedKeys& ready(int fd);
  Key next_key() override;  // throws KeysExhausted when no key is left
  // A break next in the script counts as pressed while an expansion is
  // still pending.
  bool break_waiting() override;
  bool watch(int fd, std::function<void()> on_ready) override;
  void unwatch(int fd) override;
  bool empty() const { return steps_.empty(); }
  // The fds watched now.
  std::vector<int> watched() const;

 private:
  struct Step {
    Key key;
    std::optional<int> ready_fd;  // a readiness in place of a key
  };
  std::deque<Step> steps_;
  FdWatches watches_;
};

// A display that shows nothing: it counts the times the real terminal would
// have been brought up to date and keeps the screen it was last given.
class RecordingDisplay : public Display {
 public:
  void show(const Screen& screen) override {
    ++shows_;
    last_shown_ = screen;
  }
  int shows() const { return shows_; }
  const Screen& last_shown() const { return last_shown_; }

 private:
  int shows_ = 0;
  Screen last_shown_;
};

// A clock that stands still. Later readings may be queued: each reading
// after the first takes the next one (the last then stays), so a test can
// tell how many readings a stamp took.
class FixedClock : public Clock {
 public:
  explicit FixedClock(DateTime t = {}) : t_(t) {}
  DateTime now() override;
  void set(DateTime t) {
    t_ = t;
    later_.clear();
  }
  void then(DateTime later) { later_.push_back(later); }

 private:
  DateTime t_;
  std::deque<DateTime> later_;
};

// A fresh empty directory under the system temp dir, removed with its
// content at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Whole content of a file in the directory ("" when missing).
  std::string read(const std::string& name) const;
  void write(const std::string& name, const std::string& bytes) const;
  bool exists(const std::string& name) const;
  // The names of the entries in the directory, sorted.
  std::vector<std::string> names() const;

 private:
  std::string path_;
};

// Wraps a disk and fails chosen calls with an errno, recording every call.
class FaultyDisk : public Disk {
 public:
  explicit FaultyDisk(Disk& inner) : inner_(inner) {}

  // The n-th (1-based) write_at or append from now on fails with `error`
  // (ENOSPC, EROFS, EIO, ...); with `sticky` every later one fails too.
  void fail_write(int nth, int error, bool sticky = false);
  // The n-th open from now on fails with `error`.
  void fail_open(int nth, int error);
  // The n-th sync from now on fails with `error`.
  void fail_sync(int nth, int error);
  // The n-th read_at from now on fails with `error`.
  void fail_read(int nth, int error);
  // The n-th read_at, write_at or append, or sync, from now on first raises
  // `signal` in the process (an end signal arriving during file work).
  void signal_at_read(int nth, int signal);
  void signal_at_write(int nth, int signal);
  void signal_at_sync(int nth, int signal);
  // The next lock fails with `error` (EROFS, ENOLCK, ...).
  void fail_lock(int error) { fail_lock_errno_ = error; }
  int writes() const { return writes_; }
  int syncs() const { return syncs_; }
  // Whether any call changed the directory: a write, an append, a
  // truncation, a rename, a removal or a folder made or removed (a failed
  // one included).
  bool changed_files() const;
  // Descriptors opened through this disk and not yet closed.
  int open_files() const { return static_cast<int>(fds_.size()); }
  // One line per call: "open NAME", "write NAME", "sync NAME", "list", ...
  const std::vector<std::string>& calls() const { return calls_; }

  int open(const std::string& name, int flags, int mode = 0644) override;
  ssize_t read_at(int fd, void* buf, std::size_t n, off_t offset) override;
  ssize_t write_at(int fd, const void* buf, std::size_t n, off_t offset) override;
  ssize_t append(int fd, const void* buf, std::size_t n) override;
  off_t size(int fd) override;
  int status(int fd, FileStatus& status) override;
  int truncate(int fd, off_t length) override;
  int sync(int fd) override;
  int set_blocking(int fd) override;
  int close(int fd) override;
  int remove(const std::string& name) override;
  int rename(const std::string& from, const std::string& to) override;
  std::vector<std::string> list() override;
  int lock(const std::string& name) override;
  // Folder calls: "mkdir NAME", "rmdir NAME", "open FOLDER/NAME", "remove
  // FOLDER/NAME"; open_in counts as an open and sync_directory ("sync
  // NAME/", "sync ./" for the contest directory) as a sync.
  int make_directory(const std::string& name) override;
  int remove_directory(const std::string& name) override;
  int open_in(const std::string& folder, const std::string& name, int flags,
              int mode = 0644) override;
  int remove_in(const std::string& folder, const std::string& name) override;
  int sync_directory(const std::string& name) override;

 private:
  std::string name_of(int fd) const;
  bool write_fails();  // counts a write_at or append; true when it is to fail
  Disk& inner_;
  int writes_ = 0, opens_ = 0, syncs_ = 0, reads_ = 0;
  int fail_write_at_ = 0, fail_write_errno_ = 0;
  bool fail_write_sticky_ = false;
  int fail_open_at_ = 0, fail_open_errno_ = 0;
  int fail_sync_at_ = 0, fail_sync_errno_ = 0;
  int fail_read_at_ = 0, fail_read_errno_ = 0;
  int signal_read_at_ = 0, signal_write_at_ = 0, read_signal_ = 0, write_signal_ = 0;
  int signal_sync_at_ = 0, sync_signal_ = 0;
  int fail_lock_errno_ = 0;
  std::vector<std::pair<int, std::string>> fds_;
  std::vector<std::string> calls_;
};

// The end-signal handlers installed for the life of a test, as the real
// terminal installs them, so a test can raise SIGINT, SIGTERM or SIGHUP.
struct EndSignalHandlers {
  EndSignalHandlers() { install_end_signal_handlers(); }
  ~EndSignalHandlers() { restore_end_signal_handlers(); }
  EndSignalHandlers(const EndSignalHandlers&) = delete;
  EndSignalHandlers& operator=(const EndSignalHandlers&) = delete;
};

// Keeps printed bytes in memory; can be set to fail with a status error.
class CapturePrinterPort : public PrinterPort {
 public:
  void send(uint8_t byte) override;
  const std::string& bytes() const { return bytes_; }
  void clear() { bytes_.clear(); }
  // From the n-th byte on (1-based, counted from now), sending raises
  // `error` (kDeviceTimeout, kOutOfPaper, kDeviceFault, ...).
  void fail_at(int nth, Error error);

 private:
  std::string bytes_;
  int sent_ = 0, fail_at_ = 0;
  Error error_ = Error::kDeviceFault;
};

// A keyboard on scripted keys over a screen model: the set-up of a test of
// the keyboard, the line editor and keyboard value input.
struct ScriptedKeyboard {
  ScriptedKeys keys;
  Screen screen;
  RecordingDisplay display;
  Keyboard keyboard{keys, screen, display};
};

// A console on scripted keys, a fixed clock, a temp directory and a printer
// capture: the usual set-up of a program test.
struct TestConsole {
 private:
  std::optional<TempDir> own_dir_;

 public:
  TestConsole() : own_dir_(std::in_place), dir(*own_dir_) {}
  // On a directory that outlives it, such as the one contest directory
  // that a fuzz target uses for input after input.
  explicit TestConsole(TempDir& shared) : dir(shared) {}
  TestConsole(const TestConsole&) = delete;
  TestConsole& operator=(const TestConsole&) = delete;

  TempDir& dir;
  PosixDisk posix{dir.path()};
  FaultyDisk disk{posix};
  ScriptedKeys keys;
  RecordingDisplay display;
  FixedClock clock{DateTime{1985, 1, 15, 14, 2, 0, 0}};
  CapturePrinterPort printer;
  Console console{keys, display, clock, disk, printer};
};

}  // namespace console::testing
