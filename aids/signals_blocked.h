// The aids' own threads (the rig's poll, the master list's index) start
// with every asynchronous signal blocked, so that the signals of the
// terminal (SIGINT, SIGWINCH, ...) go to the program's own threads, and a
// write to a peer that is gone gives EPIPE rather than SIGPIPE.
#pragma once

#include <pthread.h>

#include <csignal>

namespace aids {

// Runs `f` with every asynchronous signal blocked, so that a thread it
// starts inherits the mask; the caller's mask is back afterwards.
template <typename F>
decltype(auto) with_signals_blocked(F&& f) {
  struct Mask {
    sigset_t old;
    Mask() {
      sigset_t all;
      sigfillset(&all);
      for (const int sync : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT})
        sigdelset(&all, sync);
      pthread_sigmask(SIG_BLOCK, &all, &old);
    }
    ~Mask() { pthread_sigmask(SIG_SETMASK, &old, nullptr); }
  } mask;
  return f();
}

}  // namespace aids
