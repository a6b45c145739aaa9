#include "aids/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    char buf[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = failure(path, std::strerror(errno));
        break;
      }
      if (n == 0) break;
      if (bytes.size() + static_cast<std::size_t>(n) > kMaxDataFileBytes) {
        error = failure(path, kTooLarge);
        break;
      }
      bytes.append(buf, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  if (!error.empty()) return std::nullopt;
  return bytes;
}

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
