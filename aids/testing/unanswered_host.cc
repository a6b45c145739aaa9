#include "aids/testing/unanswered_host.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <sstream>

namespace aids::testing {
namespace {

sockaddr_in loopback(int port) {
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  return a;
}

int local_port(int fd) {
  sockaddr_in a = {};
  socklen_t size = sizeof a;
  return getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0 ? ntohs(a.sin_port) : -1;
}

// The port of a "HEXIP:HEXPORT" address of /proc/net/tcp.
int port_of(const std::string& address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string::npos) return -1;
  try {
    return static_cast<int>(std::stoul(address.substr(colon + 1), nullptr, 16));
  } catch (const std::exception&) {
    return -1;
  }
}

}  // namespace

UnansweredHost::UnansweredHost() : listener_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in a = loopback(0);
  // A backlog of 0 keeps one connection at most, and none is ever accepted.
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      listen(listener_, 0) != 0)
    return;
  port_ = local_port(listener_);
  // Connections until one is left waiting; those before it fill the queue.
  for (int i = 0; i < 16 && !full_; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    probes_.push_back(fd);
    a = loopback(port_);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) continue;
    if (errno != EINPROGRESS) return;
    pollfd p = {fd, POLLOUT, 0};
    full_ = poll(&p, 1, 200) == 0;
  }
}

UnansweredHost::~UnansweredHost() {
  for (const int fd : probes_) close(fd);
  if (listener_ >= 0) close(listener_);
}

std::string UnansweredHost::address() const { return "127.0.0.1:" + std::to_string(port_); }

bool UnansweredHost::someone_waits() const {
  std::vector<int> own;
  for (const int fd : probes_) own.push_back(local_port(fd));
  // Lines of "sl local_address rem_address st ..." after a heading; state
  // 02 is SYN_SENT, a connect waiting for its answer.
  std::ifstream tcp("/proc/net/tcp");
  std::string line;
  std::getline(tcp, line);
  while (std::getline(tcp, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    if (state == "02" && port_of(remote) == port_ &&
        std::find(own.begin(), own.end(), port_of(local)) == own.end())
      return true;
  }
  return false;
}

}  // namespace aids::testing
