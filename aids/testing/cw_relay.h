// A relay between a keyer and a cwdaemon, for end-to-end tests that check
// what was keyed by the protocol alone: the keyer is pointed at the relay,
// which passes each datagram on to the daemon and each reply back, and
// keeps both in order.
//
//   aids::testing::Cwdaemon cwdaemon;
//   aids::testing::CwRelay relay(cwdaemon.address());
//   ... the logger with --cw 127.0.0.1:<relay.address().port> ...
//   ASSERT_TRUE(relay.wait_for({CwRelay::kReply, "h1"}));
//
// A message was keyed to its end when the daemon answered the reply
// request sent before it; an abort is answered "break" instead.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "aids/cw_keyer.h"

namespace aids::testing {

class CwRelay {
 public:
  enum Direction { kToDaemon, kReply };
  struct Datagram {
    Direction direction;
    std::string text;  // an Esc as "<ESC>", without a reply's line end
    bool operator==(const Datagram&) const = default;
  };

  // Relays to the daemon at `daemon` (on 127.0.0.1) from a port of its
  // own on 127.0.0.1; throws std::runtime_error when it has no sockets.
  explicit CwRelay(const CwAddress& daemon);
  ~CwRelay();
  CwRelay(const CwRelay&) = delete;
  CwRelay& operator=(const CwRelay&) = delete;

  CwAddress address() const { return {"127.0.0.1", port_}; }
  // Everything relayed so far, in order.
  std::vector<Datagram> relayed() const;
  // Waits, within `timeout`, until `d` has been relayed.
  bool wait_for(const Datagram& d, std::chrono::milliseconds timeout = std::chrono::seconds(20));

 private:
  void run();

  int keyer_side_ = -1;   // bound: the keyer sends here
  int daemon_side_ = -1;  // connected to the daemon
  int stop_ = -1;         // an eventfd that ends run()
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<Datagram> relayed_;
  std::thread thread_;
};

}  // namespace aids::testing
