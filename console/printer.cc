#include "console/printer.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

#include "console/disk.h"
#include "console/errors.h"

namespace console {

namespace {

constexpr int kPrinterWidth = 80;
// Bytes held back at most before they go out even without a line end
// (a long run of control codes).
constexpr std::size_t kSpoolBuffer = 4096;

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

SpoolPrinterPort::SpoolPrinterPort(Disk& disk, std::string name)
    : disk_(disk), name_(std::move(name)) {}

SpoolPrinterPort::~SpoolPrinterPort() {
  try {
    flush();
  } catch (...) {
    // The program is ending already; a failing spool has nothing to report to.
  }
  if (fd_ >= 0) disk_.close(fd_);
}

void SpoolPrinterPort::send(uint8_t byte) {
  if (fd_ < 0) {
    int fd = disk_.open(name_, O_WRONLY | O_CREAT | O_APPEND);
    if (fd < 0) raise_error(Error::kDeviceUnavailable);
    fd_ = fd;
  }
  buffer_ += static_cast<char>(byte);
  if (buffer_.size() >= kSpoolBuffer) flush();
}

void SpoolPrinterPort::flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t n = disk_.append(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n == -EINTR) continue;
    if (n <= 0) {
      // What could not be printed is dropped: the program ends with the
      // report, and the spool must not retry (and fail again) on the way out.
      buffer_.clear();
      raise_error(n == -ENOSPC ? Error::kOutOfPaper : Error::kDeviceFault);
    }
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

}  // namespace console
