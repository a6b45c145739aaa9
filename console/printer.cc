#include "console/printer.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

#include "console/disk.h"
#include "console/end_signal.h"
#include "console/errors.h"

namespace console {

namespace {

constexpr int kPrinterWidth = 80;
// Bytes held back at most before they go out even without a line end
// (a long run of control codes).
constexpr std::size_t kSpoolBuffer = 4096;
// How often a printer without a reader is tried again.
constexpr std::chrono::milliseconds kReaderRetry{20};

// Holds SIGPIPE back while the spool writes, so that a reader that has gone
// away makes the write fail with EPIPE, reported like a printer switched
// off, instead of ending the program without its report and with the
// terminal left as curses set it.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
  }
  ~SigpipeHeld() {
    // A failed write left its SIGPIPE pending: it is taken here, before the
    // signal is let through again.
    if (!sigismember(&before_, SIGPIPE)) {
      sigset_t pending;
      sigemptyset(&pending);
      if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE)) {
        const timespec now{};
        sigtimedwait(&pipe_, nullptr, &now);
      }
    }
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;

 private:
  sigset_t pipe_, before_;
};

}  // namespace

void Printer::put(uint8_t c) {
  port_.send(c);
  if (c == 13) {
    port_.send(10);
    column_ = 0;
    port_.flush();
  } else if (c >= 32) {
    // The printer ends a full line by itself, right after its 80th character.
    if (++column_ >= kPrinterWidth) put(13);
  }
}

SpoolPrinterPort::SpoolPrinterPort(Disk& disk, std::string name,
                                   std::chrono::milliseconds reader_wait)
    : disk_(disk), name_(std::move(name)), reader_wait_(reader_wait) {}

SpoolPrinterPort::~SpoolPrinterPort() {
  // A program ended by a signal does not wait on a spooler on its way out:
  // what is left of the printout it cut short is dropped.
  if (end_requested()) buffer_.clear();
  try {
    flush();
  } catch (...) {
    // The program is ending already; a failing spool has nothing to report to.
  }
  close();
}

void SpoolPrinterPort::open() {
  constexpr int kFlags = O_WRONLY | O_APPEND | O_NOCTTY;
  const auto deadline = std::chrono::steady_clock::now() + reader_wait_;
  bool looked_again = false;
  for (;;) {
    // O_NONBLOCK: a named pipe without a reader fails at once (ENXIO)
    // instead of waiting for one without end.
    int fd = disk_.open(name_, kFlags | O_NONBLOCK);
    if (fd == -ENOENT) {
      // No printer yet: an ordinary file is made. O_EXCL refuses to follow
      // a link, so a link to a device that is not there (a printer not
      // plugged in) never becomes a file in its place.
      fd = disk_.open(name_, kFlags | O_CREAT | O_EXCL);
      if (fd == -EEXIST && !looked_again) {
        looked_again = true;  // made meanwhile by another program, or a link to nothing
        continue;
      }
    }
    if (fd == -ENXIO || fd == -EBUSY) {
      // No reader on the pipe yet, or the device busy with another program.
      // An end signal does not wait for the reader.
      if (end_requested()) raise_normal_end();
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) raise_error(Error::kDeviceTimeout);
      std::this_thread::sleep_for(
          std::min<std::chrono::steady_clock::duration>(kReaderRetry, deadline - now));
      continue;
    }
    if (fd < 0) raise_error(Error::kDeviceUnavailable);
    // From here on a write waits until the reader or the device takes it,
    // as a printer port does.
    if (disk_.set_blocking(fd) < 0) {
      disk_.close(fd);
      raise_error(Error::kDeviceUnavailable);
    }
    fd_ = fd;
    return;
  }
}

void SpoolPrinterPort::close() {
  if (fd_ >= 0) disk_.close(fd_);
  fd_ = -1;
}

void SpoolPrinterPort::send(uint8_t byte) {
  if (fd_ < 0) open();
  buffer_ += static_cast<char>(byte);
  if (buffer_.size() >= kSpoolBuffer) flush();
}

void SpoolPrinterPort::flush() {
  if (buffer_.empty()) return;
  const SigpipeHeld held;
  std::size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t n = disk_.append(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n <= 0) {
      // What could not be printed is dropped: the program ends with the
      // report, and the spool must not retry (and fail again) on the way out.
      buffer_.clear();
      // A reader that stopped reading, woken by an end signal.
      if (n == -EINTR) raise_normal_end();
      if (n == -ENOSPC) raise_error(Error::kOutOfPaper);
      // The reader went away (EPIPE), or a pipe that would not wait.
      if (n == -EPIPE || n == -EAGAIN) raise_error(Error::kDeviceTimeout);
      raise_error(Error::kDeviceFault);
    }
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

void SpoolPrinterPort::end_printout() {
  flush();
  close();
}

}  // namespace console
