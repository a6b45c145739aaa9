// An end signal for a call that waits, in a test: a thread that sends the
// signal to the test's thread until the test is done, with a way out for a
// call that ignores it.
#pragma once

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace console::testing {

// Sends `signal` to the thread that made it every 20 ms (so it also comes
// when that thread was slow to start waiting). After `fallback_after`,
// unless the test is done by then, runs `fallback` on its own thread: a step
// that frees whatever a call that ignores the signal waits for (a writer for
// a FIFO, a reader that goes away), so that the test fails instead of
// waiting for ever. `fallback` is given the done flag to look at while it
// works.
class SignalsToThisThread {
 public:
  using Fallback = std::function<void(const std::atomic<bool>& done)>;
  SignalsToThisThread(int signal, std::chrono::milliseconds fallback_after, Fallback fallback);
  // Stops the signals and waits for the fallback, when it runs.
  ~SignalsToThisThread();
  SignalsToThisThread(const SignalsToThisThread&) = delete;
  SignalsToThisThread& operator=(const SignalsToThisThread&) = delete;

 private:
  pthread_t target_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace console::testing
