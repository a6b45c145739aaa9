#include "console/timer_fd.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>

namespace console {
namespace {

// Past the minute's start, so that the clock read then is in the new minute
// even when it is rounded to the second.
constexpr std::chrono::milliseconds kPastTheMinute{600};

}  // namespace

TimerFd::TimerFd() : fd_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {}

TimerFd::~TimerFd() {
  if (fd_ >= 0) close(fd_);
}

void TimerFd::arm(std::chrono::nanoseconds wait) {
  if (fd_ < 0) return;
  // A zero it_value would disarm the timer.
  if (wait.count() < 1) wait = std::chrono::nanoseconds(1);
  itimerspec when{};
  when.it_value.tv_sec = static_cast<time_t>(wait.count() / 1'000'000'000L);
  when.it_value.tv_nsec = static_cast<long>(wait.count() % 1'000'000'000L);
  timerfd_settime(fd_, 0, &when, nullptr);
}

void TimerFd::arm_for_next_minute(const DateTime& now) {
  const std::chrono::milliseconds into_minute(now.second * 1000L + now.hundredths * 10L);
  arm(std::chrono::minutes(1) - into_minute + kPastTheMinute);
}

void TimerFd::disarm() {
  if (fd_ < 0) return;
  const itimerspec off{};
  timerfd_settime(fd_, 0, &off, nullptr);
  take();
}

bool TimerFd::take() {
  if (fd_ < 0) return false;
  std::uint64_t expirations = 0;
  // Nonblocking: nothing to take when it has not gone off.
  return read(fd_, &expirations, sizeof expirations) > 0;
}

}  // namespace console
