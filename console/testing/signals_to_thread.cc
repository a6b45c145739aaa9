/*
 * Runs a loop on its own thread that signals the constructing thread until the destructor sets
 * done_ or the time runs out.
 */
#include "console/testing/signals_to_thread.h"

#include <signal.h>

#include <utility>

namespace console::testing {

SignalsToThisThread::SignalsToThisThread(int signal, std::chrono::milliseconds fallback_after,
                                         Fallback fallback)
    : target_(pthread_self()), thread_([=, this, fallback = std::move(fallback)] {
        const auto fallback_at = std::chrono::steady_clock::now() + fallback_after;
        while (!done_ && std::chrono::steady_clock::now() < fallback_at) {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          // Looked at again because the test may have ended during the sleep.
          if (!done_) pthread_kill(target_, signal);
        }
        if (!done_ && fallback) fallback(done_);
      }) {}

SignalsToThisThread::~SignalsToThisThread() {
  // Must precede the join, or the loop would run on to the fallback.
  done_ = true;
  thread_.join();
}

}  // namespace console::testing
