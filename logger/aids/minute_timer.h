// A timer fd that becomes readable as each minute of the clock begins, for
// a screen figure that changes with the time alone (the rate): the keyboard
// watches it while it waits for a key, and the program sleeps in between.
#pragma once

#include "console/clock.h"

namespace logger {

class MinuteTimer {
 public:
  // An fd of -1 when the system gives no timer: the figure then changes
  // only with what the operator does.
  MinuteTimer();
  ~MinuteTimer();
  MinuteTimer(const MinuteTimer&) = delete;
  MinuteTimer& operator=(const MinuteTimer&) = delete;

  int fd() const { return fd_; }
  // Readable once, just after the next minute of the clock reading `now`
  // begins (the clock may be another than the system's own, as under
  // faketime: the wait is reckoned from the reading, not set on a date).
  void arm(const console::DateTime& now);
  // Empties the fd after it became readable.
  void take();

 private:
  int fd_;
};

}  // namespace logger
