// UDP sockets on 127.0.0.1 for the keyer's tests: a daemon's stand-in bound
// to a port the kernel picks, and the address of a port there.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace aids::testing {

inline sockaddr_in loopback_address(int port) {
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// A UDP socket bound to 127.0.0.1 and the port it got; fd -1 (and port 0)
// when none can be had.
struct LoopbackUdp {
  int fd = -1;
  int port = 0;
};

inline LoopbackUdp bind_loopback_udp() {
  LoopbackUdp udp;
  udp.fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = loopback_address(0);
  socklen_t size = sizeof a;
  if (udp.fd >= 0 && bind(udp.fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(udp.fd, reinterpret_cast<sockaddr*>(&a), &size) == 0) {
    udp.port = ntohs(a.sin_port);
  } else if (udp.fd >= 0) {
    close(udp.fd);
    udp.fd = -1;
  }
  return udp;
}

}  // namespace aids::testing
