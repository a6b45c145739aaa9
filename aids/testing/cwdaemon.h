// A cwdaemon with no keying device and no sound, for tests of the keyer:
//
//   if (!aids::testing::Cwdaemon::installed()) GTEST_SKIP() << ...;
//   aids::testing::Cwdaemon cwdaemon;               // on a random high port
//   auto keyer = aids::CwKeyer::connect(cwdaemon.address(), error);
//   ... keyer->send("CQ") ...
//   EXPECT_EQ(cwdaemon.texts(), std::vector<std::string>{"CQ"});
//   cwdaemon.kill();                                // as a daemon stopped
//
// cwdaemon listens on every interface (it cannot be bound to 127.0.0.1),
// so it gets a random high port. Its debug output, in a file, tells what
// it was asked; the destructor kills it. Every wait is bounded.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "aids/cw_keyer.h"

namespace aids::testing {

class Cwdaemon {
 public:
  // Whether cwdaemon (Debian's package cwdaemon) is installed.
  static bool installed();

  // Starts cwdaemon and waits until it answers a reply request; throws
  // std::runtime_error when it does not.
  Cwdaemon();
  ~Cwdaemon();
  Cwdaemon(const Cwdaemon&) = delete;
  Cwdaemon& operator=(const Cwdaemon&) = delete;

  CwAddress address() const { return {"127.0.0.1", port_}; }
  // Kills it with SIGKILL, as a daemon that stopped.
  void kill();

  // What it was asked, in order, from its debug output: the texts to key
  // ("CQ TEST") and the escaped requests ("<ESC>224" a speed of 24,
  // "<ESC>4" an abort, "<ESC>h1" a reply request). The start-up's probe is
  // left out.
  std::vector<std::string> requests() const;
  // Only the texts to key.
  std::vector<std::string> texts() const;

 private:
  bool start_on(int port);

  std::string dir_;
  std::string log_;
  int port_ = 0;
  pid_t pid_ = -1;
  std::size_t probe_requests_ = 0;
};

}  // namespace aids::testing
