/*
 * Reads a path on a thread of its own, taking what arrives between one open and the end of input
 * as one printout. The thread changes the shared text, list and done flag under the mutex and
 * notifies after each change, which wakes the timed waits. Setting the done flag is its last
 * change, so waits end early and the destructor can join.
 */
#include "console/testing/pipe_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace console::testing {

PipeReader::PipeReader(std::string path, int printouts, std::string hang_up_after)
    : path_(std::move(path)), hang_up_after_(std::move(hang_up_after)) {
  thread_ = std::thread([this, printouts] { read_printouts(printouts); });
}

PipeReader::~PipeReader() {
  // A reader still waiting in open() is let go by a writer that comes and
  // goes at once.
  while (!done()) {
    // On a named pipe, a non-blocking open for writing fails at once when nobody is reading. When
    // it succeeds, the reader sees an empty printout, so the loop repeats until the remaining
    // count is used up.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  thread_.join();
}

bool PipeReader::wait_for(const std::string& bytes, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto holds = [&] { return current_.find(bytes) != std::string::npos; };
  // Also ends when the reader is done, since no more bytes can come; the text is then checked once
  // more. Only the printout in progress is searched.
  changed_.wait_for(lock, timeout, [&] { return holds() || done_; });
  return holds();
}

bool PipeReader::wait_for_printouts(std::size_t n, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, timeout, [&] { return printouts_.size() >= n || done_; });
  return printouts_.size() >= n;
}

bool PipeReader::wait_until_done(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return done_; });
}

std::vector<std::string> PipeReader::printouts() {
  std::lock_guard<std::mutex> lock(mutex_);
  return printouts_;
}

bool PipeReader::done() {
  std::lock_guard<std::mutex> lock(mutex_);
  return done_;
}

void PipeReader::read_printouts(int count) {
  for (int i = 0; i < count; ++i) {
    const int fd = ::open(path_.c_str(), O_RDONLY);
    if (fd < 0) break;
    char buf[512];
    ssize_t n;
    bool hung_up = false;
    // The read blocks without the mutex held, so waits and queries go on meanwhile.
    while (!hung_up && (n = ::read(fd, buf, sizeof buf)) > 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      current_.append(buf, static_cast<std::size_t>(n));
      changed_.notify_all();
      // Searches the whole printout so far, so a marker split over two reads is still found.
      hung_up = !hang_up_after_.empty() && current_.find(hang_up_after_) != std::string::npos;
    }
    ::close(fd);
    // Storing and clearing under one lock keeps others from seeing the printout in both places or
    // in neither.
    std::lock_guard<std::mutex> lock(mutex_);
    printouts_.push_back(current_);
    current_.clear();
    changed_.notify_all();
    if (hung_up) break;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  done_ = true;
  changed_.notify_all();
}

}  // namespace console::testing
