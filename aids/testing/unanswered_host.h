// A host that does not answer (down behind a router, or a firewall that
// drops the packets), on 127.0.0.1, for the tests of a rig that cannot be
// reached: a listener whose accept queue is full drops every new
// connection request, so a connect to it waits out the kernel's retries,
// about two minutes.
//
//   aids::testing::UnansweredHost host;
//   ASSERT_TRUE(host.full());
//   aids::RigMonitor rig({.model = 2, .port = host.address()});
//   ... wait until host.someone_waits(): the rig's thread is in connect ...
//
// A connect still waiting fails once the host is gone (at the next retry).
#pragma once

#include <string>
#include <vector>

namespace aids::testing {

class UnansweredHost {
 public:
  UnansweredHost();
  ~UnansweredHost();
  UnansweredHost(const UnansweredHost&) = delete;
  UnansweredHost& operator=(const UnansweredHost&) = delete;

  // Whether the accept queue filled, so that the host does not answer.
  bool full() const { return full_; }
  // HOST:PORT, as a rigctld's is given.
  std::string address() const;
  // Whether a connect of someone else's waits for the host.
  bool someone_waits() const;

 private:
  int listener_ = -1;
  int port_ = 0;
  // The connections that fill the queue, and the one left waiting.
  std::vector<int> probes_;
  bool full_ = false;
};

}  // namespace aids::testing
