/*
 * Passes UDP datagrams between a keyer and a daemon on one thread, which polls both sockets and an
 * eventfd from the constructor until the destructor. The keyer's address is learned from what it
 * sends, so replies can flow only after its first datagram. The mutex guards just the record of
 * datagrams, which the tests read from their own threads.
 */
#include "aids/testing/cw_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "aids/testing/loopback_udp.h"

namespace aids::testing {
namespace {

// A datagram as kept: cwdaemon ends its replies with CR LF, which go.
std::string shown(const char* bytes, ssize_t n) {
  while (n > 0 && (bytes[n - 1] == '\n' || bytes[n - 1] == '\r')) --n;
  std::string text;
  for (ssize_t i = 0; i < n; ++i)
    text += bytes[i] == 27 ? std::string("<ESC>") : std::string(1, bytes[i]);
  return text;
}

}  // namespace

CwRelay::CwRelay(const CwAddress& daemon) {
  const LoopbackUdp own = bind_loopback_udp();
  keyer_side_ = own.fd;
  daemon_side_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  stop_ = eventfd(0, EFD_CLOEXEC);
  const sockaddr_in to = loopback_address(daemon.port);
  if (keyer_side_ < 0 || daemon_side_ < 0 || stop_ < 0 ||
      connect(daemon_side_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
    // The destructor does not run when the constructor throws, so the descriptors opened so far
    // are closed here.
    for (const int fd : {keyer_side_, daemon_side_, stop_})
      if (fd >= 0) close(fd);
    throw std::runtime_error("the cwdaemon relay has no sockets");
  }
  port_ = own.port;
  // Started last: run() reads the descriptors without a lock, so they must be set by now.
  thread_ = std::thread([this] { run(); });
}

CwRelay::~CwRelay() {
  const std::uint64_t one = 1;
  (void)!write(stop_, &one, sizeof one);
  // Joined before the closing, or run() could poll descriptors already closed or reused.
  thread_.join();
  for (const int fd : {keyer_side_, daemon_side_, stop_}) close(fd);
}

void CwRelay::run() {
  sockaddr_in keyer = {};
  bool keyer_known = false;
  for (;;) {
    pollfd p[] = {{keyer_side_, POLLIN, 0}, {daemon_side_, POLLIN, 0}, {stop_, POLLIN, 0}};
    if (poll(p, 3, -1) < 0) continue;
    // Looked at before the sockets, so datagrams still waiting at the end are not relayed.
    if (p[2].revents != 0) return;
    char buffer[512];
    if (p[0].revents & POLLIN) {
      socklen_t size = sizeof keyer;
      // poll() may announce a datagram that is then dropped; a blocking read would hang here and
      // miss the stop. Each read renews the address, so replies go to the latest sender.
      const ssize_t n = recvfrom(keyer_side_, buffer, sizeof buffer, MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&keyer), &size);
      if (n >= 0) {
        keyer_known = true;
        {
          const std::lock_guard lock(mutex_);
          // Recorded before it is sent on, so whoever has received a datagram already finds it in
          // relayed(). The daemon gets the original bytes, not this readable form.
          relayed_.push_back({kToDaemon, shown(buffer, n)});
        }
        send(daemon_side_, buffer, static_cast<std::size_t>(n), 0);
      }
    }
    // Reading clears the pending error, which would otherwise make each poll() return at once.
    if (p[1].revents & (POLLIN | POLLERR)) {
      // A daemon gone shows as an error here; it is read and passed over.
      const ssize_t n = recv(daemon_side_, buffer, sizeof buffer, MSG_DONTWAIT);
      // A reply that comes before the keyer is known is neither recorded nor sent.
      if (n >= 0 && keyer_known) {
        {
          const std::lock_guard lock(mutex_);
          relayed_.push_back({kReply, shown(buffer, n)});
        }
        sendto(keyer_side_, buffer, static_cast<std::size_t>(n), 0,
               reinterpret_cast<const sockaddr*>(&keyer), sizeof keyer);
      }
    }
  }
}

std::vector<CwRelay::Datagram> CwRelay::relayed() const {
  const std::lock_guard lock(mutex_);
  return relayed_;
}

bool CwRelay::wait_for(const Datagram& d, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::vector<Datagram> seen = relayed();
    // The whole record is searched, so a datagram relayed before the call counts too; a test that
    // waits for the same text twice needs to tell the two apart itself.
    if (std::find(seen.begin(), seen.end(), d) != seen.end()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace aids::testing
