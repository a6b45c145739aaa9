#include "logger/aids/minute_timer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>

namespace logger {
namespace {

// Past the minute's start, so that the clock read then is in the new minute
// even when it is rounded to the second.
constexpr long kPastTheMinuteMs = 600;

}  // namespace

MinuteTimer::MinuteTimer() : fd_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {}

MinuteTimer::~MinuteTimer() {
  if (fd_ >= 0) close(fd_);
}

void MinuteTimer::arm(const console::DateTime& now) {
  if (fd_ < 0) return;
  const long into_minute_ms = now.second * 1000L + now.hundredths * 10L;
  const long wait_ms = 60'000L - into_minute_ms + kPastTheMinuteMs;
  itimerspec when{};
  when.it_value.tv_sec = wait_ms / 1000;
  when.it_value.tv_nsec = (wait_ms % 1000) * 1'000'000L;
  timerfd_settime(fd_, 0, &when, nullptr);
}

void MinuteTimer::take() {
  if (fd_ < 0) return;
  std::uint64_t expirations = 0;
  // Nonblocking: nothing to take when it has not gone off.
  [[maybe_unused]] const ssize_t got = read(fd_, &expirations, sizeof expirations);
}

}  // namespace logger
