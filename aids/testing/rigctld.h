// A rigctld serving hamlib's dummy rig (model 1) on 127.0.0.1, for tests.
//
//   aids::testing::Rigctld rigctld;                 // on a free port
//   aids::RigMonitor rig({.model = 2, .port = rigctld.address()});
//   ASSERT_TRUE(rigctld.rigctl({"F", "7025000"}));  // the dummy's frequency
//   rigctld.kill();                                 // as a rigctld that dies
//   ASSERT_TRUE(rigctld.restart());                 // on the same port
//
// The destructor kills the process, so a failing test stops it too; the
// process also dies with the test program (a parent-death signal), so no
// rigctld outlives a test that crashed. Every wait is bounded.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace aids::testing {

class Rigctld {
 public:
  // Starts rigctld on a free port and waits until it takes connections;
  // throws std::runtime_error when it does not.
  Rigctld();
  ~Rigctld();
  Rigctld(const Rigctld&) = delete;
  Rigctld& operator=(const Rigctld&) = delete;

  int port() const { return port_; }
  // "127.0.0.1:PORT", the port of hamlib's model 2.
  std::string address() const;
  bool running() const { return pid_ > 0; }

  // Kills rigctld with SIGKILL and waits for its end.
  void kill();
  // Starts rigctld again on the same port; whether it takes connections.
  bool restart();

  // Runs `rigctl -m 2 -r ADDRESS ARGS...` against this rigctld; whether it
  // ended with status 0 within a generous deadline.
  bool rigctl(const std::vector<std::string>& args) const;

 private:
  bool start_on(int port);

  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace aids::testing
