// Reads the rig's frequency and mode through hamlib on a thread of its own,
// so that no key ever waits for the rig.
//
//   aids::RigMonitor rig({.model = 2, .port = "127.0.0.1:4532"});
//   struct pollfd fds[] = {{STDIN_FILENO, POLLIN, 0}, {rig.change_fd(), POLLIN, 0}};
//   poll(fds, 2, -1);
//   if (fds[1].revents & POLLIN) show(rig.snapshot());
//
// hamlib is loaded by the first of hamlib_loads(), rig_model_known() and
// the monitor's thread. The thread opens the rig, polls it every poll period and publishes what
// it read. A rig that does not answer (a rigctld gone, a serial cable
// pulled) shows as offline; the thread then closes it and tries to open it
// again every reopen period until it answers again.
#pragma once

#include <chrono>
#include <memory>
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
  // so stop().
  std::chrono::milliseconds timeout{300};
};

// Loads hamlib (libhamlib.so.4, at run time: a program that never asks for
// a rig never maps it); false, with `error` set to the loader's reason,
// when it cannot be loaded. Only the first call loads; later ones give its
// outcome.
bool hamlib_loads(std::string& error);

// Whether hamlib knows a rig model number; false when hamlib cannot be
// loaded.
bool rig_model_known(int model);

class RigMonitor {
 public:
  // Starts the thread; returns at once, offline until the rig first answers.
  explicit RigMonitor(RigSettings settings);
  // stop(), unless it was called.
  ~RigMonitor();
  RigMonitor(const RigMonitor&) = delete;
  RigMonitor& operator=(const RigMonitor&) = delete;

  // Stops the thread, which closes the rig, and waits for it at most
  // `within`. A hamlib call under way ends within its timeout, but opening
  // a rig can hang far longer: a connect to a host that does not answer
  // waits out the kernel's retries (about two minutes). True when the
  // thread ended; false when it is still in hamlib: it is left to end by
  // itself, with what it uses, and the program may end without it. Only
  // the first call waits.
  bool stop(std::chrono::milliseconds within);
  // stop() within a few of the rig's timeouts: longer than any hamlib call
  // on a rig that answers or has gone.
  bool stop();

  // The rig as last polled. Empties change_fd() as it reads.
  RigSnapshot snapshot();

  // Readable (POLLIN) from a change of the snapshot until the next
  // snapshot() call; for the key wait's poll(). Owned by the monitor.
  int change_fd() const { return change_fd_; }

 private:
  // What the thread uses: shared with it, so that a thread left in hamlib
  // by stop() never uses what the monitor freed.
  struct Shared;

  const std::shared_ptr<Shared> shared_;
  const int change_fd_;
  std::jthread thread_;
  bool stopped_ = false;
  bool finished_ = false;
};

}  // namespace aids
