// The bytes of the terminal's input, read by a thread of its own as they
// arrive, each read with its arrival time.
//
// The key decoder tells Esc typed by hand from an escape sequence by how
// far apart the bytes arrived. Read only when the program asks for a key,
// keys typed while it is busy (a commit's disk writes, a printout) would
// all come in one read, as if sent in one burst; read here at once, they
// keep their own times.
#pragma once

#include <poll.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace console::terminal {

class TerminalInput {
 public:
  using Clock = std::chrono::steady_clock;

  struct Chunk {
    std::string bytes;       // what one read returned
    Clock::time_point when;  // when it returned
  };

  // Starts reading `fd`. Signals are left to the other threads, so a
  // signal still wakes the program's own waits. Throws std::runtime_error
  // when the thread cannot be set up.
  explicit TerminalInput(int fd);
  ~TerminalInput();  // stop()
  TerminalInput(const TerminalInput&) = delete;
  TerminalInput& operator=(const TerminalInput&) = delete;

  // Moves the chunks read so far to the end of `out` and returns the time
  // of the move: every chunk that arrived before that time is in `out`.
  Clock::time_point take(std::deque<Chunk>& out);

  // Waits until a chunk is ready to take, the input ends, a signal
  // arrives, `timeout` passes (none: no end but the others), or one of
  // `watched` has an event of those asked for in its `events`: each one's
  // `revents` tells (all 0 when the wait ended for another reason, or did
  // not wait at all because a chunk or the end was there). With `mask`,
  // the thread's signal mask is `mask` while it waits, so a signal blocked
  // up to the wait is taken in it (ppoll).
  void wait(std::optional<std::chrono::milliseconds> timeout, std::span<pollfd> watched = {},
            const sigset_t* mask = nullptr);

  // True once the input has ended (the terminal hung up or was closed);
  // chunks read before stay to be taken.
  bool ended() const { return ended_; }

  // Stops reading; bytes that arrive later stay with the terminal. Safe to
  // call more than once.
  void stop();

 private:
  void run();
  void wake();

  int fd_;
  int wake_[2] = {-1, -1};  // the reader writes a byte here for each chunk
  int stop_[2] = {-1, -1};  // stop() closes the write end
  std::mutex mutex_;
  std::deque<Chunk> chunks_;
  std::vector<pollfd> polled_;  // wait()'s, kept from one wait to the next
  std::atomic<bool> ended_{false};
  bool wake_pending_ = false;  // a byte is in the wake pipe (under mutex_)
  std::thread thread_;
};

}  // namespace console::terminal
