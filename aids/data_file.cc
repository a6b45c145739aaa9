/*
 * Reads a regular file whole into a string, within a size limit, and keeps a record of lines that
 * were left out of a file. Once the file is open, read_data_file uses the error text as its state:
 * a failure sets it, and a single exit closes the descriptor and picks the result by it.
 */
#include "aids/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace aids {

namespace {

std::string failure(const std::string& path, const std::string& reason) {
  return "cannot read " + path + ": " + reason;
}

const std::string kTooLarge = "larger than " + std::to_string(kMaxDataFileBytes >> 20) + " MiB";

}  // namespace

std::optional<std::string> read_data_file(const std::string& path, std::string& error) {
  error.clear();
  // O_NONBLOCK matters for a FIFO: without it, opening one that has no writer would hang here,
  // before fstat can refuse it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = failure(path, std::strerror(errno));
    return std::nullopt;
  }
  std::string bytes;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = failure(path, std::strerror(errno));
  } else if (S_ISDIR(st.st_mode)) {
    error = failure(path, std::strerror(EISDIR));
  } else if (!S_ISREG(st.st_mode)) {
    // A FIFO or a device could block or never end.
    error = failure(path, "not a regular file");
  } else if (static_cast<unsigned long long>(st.st_size) > kMaxDataFileBytes) {
    error = failure(path, kTooLarge);
  } else {
    // Read straight into place, in as few reads as the size allows; a
    // file that grows meanwhile is read on to its end, within the limit.
    bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
    // The extra byte leaves room for the read that returns 0: 100 bytes go into 101 without
    // growing. It also keeps an st_size of 0 from doubling to 0 for ever.
    std::size_t have = 0;
    for (;;) {
      if (have == bytes.size()) {
        if (bytes.size() > kMaxDataFileBytes) {
          error = failure(path, kTooLarge);
          break;
        }
        // One byte above the limit is enough to tell that a file is too large.
        bytes.resize(std::min(bytes.size() * 2, kMaxDataFileBytes + 1));
      }
      const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = failure(path, std::strerror(errno));
        break;
      }
      if (n == 0) break;
      have += static_cast<std::size_t>(n);
    }
    if (error.empty() && have > kMaxDataFileBytes) error = failure(path, kTooLarge);
    bytes.resize(have);
  }
  ::close(fd);
  if (!error.empty()) return std::nullopt;
  return bytes;
}

// Problems past kKept are still counted, though their text is dropped.
void LineProblems::add(int line, std::string what) {
  ++count_;
  if (first_.size() < kKept) first_.push_back({line, std::move(what)});
}

std::string LineProblems::summary(const std::string& name) const {
  if (first_.empty()) return "";
  std::string s = name + " line " + std::to_string(first_[0].line) + ": " + first_[0].what;
  if (count_ > 1) s += " (and " + std::to_string(count_ - 1) + " more)";
  return s;
}

}  // namespace aids
