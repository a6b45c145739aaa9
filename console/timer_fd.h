// A timer fd, for a screen figure that changes with the time alone (the
// rate each minute), a change that waits a while (the band that follows
// the rig) or a time-out (the keyer's SENDING): the keyboard watches it
// while it waits for a key, and the program sleeps in between.
#pragma once

#include <chrono>

#include "console/clock.h"

namespace console {

class TimerFd {
 public:
  // An fd of -1 when the system gives no timer: nothing then goes off, and
  // what it would show changes only with what the operator does.
  TimerFd();
  ~TimerFd();
  TimerFd(const TimerFd&) = delete;
  TimerFd& operator=(const TimerFd&) = delete;

  int fd() const { return fd_; }
  // Readable once, `wait` from now (in place of what was set before).
  void arm(std::chrono::nanoseconds wait);
  // Readable once, just after the next minute of the clock reading `now`
  // begins (the clock may be another than the system's own, as under
  // faketime: the wait is reckoned from the reading, not set on a date).
  void arm_for_next_minute(const DateTime& now);
  // Not readable, until armed again.
  void disarm();
  // Empties the fd after it became readable; whether it had gone off.
  bool take();

 private:
  int fd_;
};

}  // namespace console
