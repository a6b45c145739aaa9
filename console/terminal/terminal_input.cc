#include "console/terminal/terminal_input.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace console::terminal {
namespace {

void close_pipe(int (&fds)[2]) {
  for (int& fd : fds) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void make_pipe(int (&fds)[2]) {
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error("cannot make a pipe for the terminal's input");
  }
}

}  // namespace

TerminalInput::TerminalInput(int fd) : fd_(fd) {
  try {
    make_pipe(wake_);
    make_pipe(stop_);
    // The thread starts with every signal blocked, so the end and resize
    // signals go to the program's thread and wake its waits.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
      thread_ = std::thread([this] { run(); });
    } catch (...) {
      pthread_sigmask(SIG_SETMASK, &previous, nullptr);
      throw std::runtime_error("cannot start reading the terminal's input");
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  } catch (...) {
    close_pipe(wake_);
    close_pipe(stop_);
    throw;
  }
}

TerminalInput::~TerminalInput() { stop(); }

void TerminalInput::stop() {
  if (thread_.joinable()) {
    ::close(stop_[1]);
    stop_[1] = -1;
    thread_.join();
  }
  close_pipe(wake_);
  close_pipe(stop_);
}

void TerminalInput::run() {
  char buffer[4096];
  for (;;) {
    struct pollfd p[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (p[1].revents != 0) return;  // stop()
    if (p[0].revents == 0) continue;
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;  // hung up or closed
    std::lock_guard<std::mutex> lock(mutex_);
    // The time is taken under the lock, so take() sees every chunk
    // stamped before its own time.
    chunks_.push_back(Chunk{std::string(buffer, static_cast<std::size_t>(n)), Clock::now()});
    wake();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  ended_ = true;
  wake();
}

// One byte in the pipe while chunks wait to be taken (or the end was
// seen), so take() reads exactly the byte that is there: no read of the
// pipe fails. Called under the lock.
void TerminalInput::wake() {
  if (wake_pending_) return;
  const char one = 1;
  wake_pending_ = ::write(wake_[1], &one, 1) == 1;
}

TerminalInput::Clock::time_point TerminalInput::take(std::deque<Chunk>& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Chunk& c : chunks_) out.push_back(std::move(c));
  chunks_.clear();
  // The wake byte of the chunks taken, so the next wait does not wake for
  // them; after the end it stays, and every wait returns at once.
  if (wake_pending_ && !ended_ && wake_[0] >= 0) {
    char byte;
    if (::read(wake_[0], &byte, 1) == 1) wake_pending_ = false;
  }
  return Clock::now();
}

void TerminalInput::wait(std::optional<std::chrono::milliseconds> timeout,
                         std::span<pollfd> watched, const sigset_t* mask) {
  for (pollfd& w : watched) w.revents = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!chunks_.empty()) return;
  }
  if (ended_ || wake_[0] < 0) return;
  std::vector<pollfd>& p = polled_;
  p.clear();
  p.push_back({wake_[0], POLLIN, 0});
  p.insert(p.end(), watched.begin(), watched.end());
  struct timespec limit = {};
  if (timeout) {
    const long long ms = timeout->count() < 0 ? 0 : timeout->count();
    limit.tv_sec = static_cast<time_t>(ms / 1000);
    limit.tv_nsec = static_cast<long>(ms % 1000) * 1'000'000;
  }
  if (::ppoll(p.data(), p.size(), timeout ? &limit : nullptr, mask) <= 0) return;
  for (std::size_t i = 0; i < watched.size(); ++i) watched[i].revents = p[i + 1].revents;
}

}  // namespace console::terminal
