// Reads the rig's frequency and mode through hamlib on a thread of its own,
// so that no key ever waits for the rig.
//
//   aids::RigMonitor rig({.model = 2, .port = "127.0.0.1:4532"});
//   struct pollfd fds[] = {{STDIN_FILENO, POLLIN, 0}, {rig.change_fd(), POLLIN, 0}};
//   poll(fds, 2, -1);
//   if (fds[1].revents & POLLIN) show(rig.snapshot());
//
// The thread opens the rig, polls it every poll period and publishes what
// it read. A rig that does not answer (a rigctld gone, a serial cable
// pulled) shows as offline; the thread then closes it and tries to open it
// again every reopen period until it answers again.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "aids/rig_snapshot.h"

namespace aids {

struct RigSettings {
  // hamlib's rig model number (1 its dummy rig, 2 a rigctld on the network).
  int model = 0;
  // The rig's port: a serial device, or HOST:PORT of a rigctld for model 2.
  // Empty: hamlib's default for the model.
  std::string port;
  std::chrono::milliseconds poll_period{250};
  std::chrono::milliseconds reopen_period{1000};
  // How long hamlib waits for one answer of the rig, with no retries: it
  // bounds how long a rig that stopped answering holds up its thread, and
  // so the destructor.
  std::chrono::milliseconds timeout{300};
};

// Whether hamlib knows a rig model number.
bool rig_model_known(int model);

class RigMonitor {
 public:
  // Starts the thread; returns at once, offline until the rig first answers.
  explicit RigMonitor(RigSettings settings);
  // Stops the thread and closes the rig; waits at most for the hamlib call
  // under way (bounded by the timeout; opening a rig may take longer).
  ~RigMonitor();
  RigMonitor(const RigMonitor&) = delete;
  RigMonitor& operator=(const RigMonitor&) = delete;

  // The rig as last polled. Empties change_fd() as it reads.
  RigSnapshot snapshot();

  // Readable (POLLIN) from a change of the snapshot until the next
  // snapshot() call; for the key wait's poll(). Owned by the monitor.
  int change_fd() const { return change_fd_; }

 private:
  void run(std::stop_token stop);
  void publish(RigSnapshot next);
  // Waits for a period or a stop request; false on a stop request.
  bool pause(std::stop_token stop, std::chrono::milliseconds period);

  const RigSettings settings_;
  const int change_fd_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  RigSnapshot snapshot_;
  std::jthread thread_;
};

}  // namespace aids
