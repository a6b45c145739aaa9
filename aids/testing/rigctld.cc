/*
 * Runs rigctld as a child process for tests and treats it as up once a TCP connect to its port
 * succeeds. Construction and restart both go through start_on(), which records the pid and port
 * only on success; kill() clears the pid but keeps the port, so a restart comes back at the same
 * address.
 */
#include "aids/testing/rigctld.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

#include "aids/testing/child_process.h"

namespace aids::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kDeadline = 10s;

sockaddr_in loopback(int port) {
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// A port that was free a moment ago: the kernel's pick for port 0.
int free_port() {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = loopback(0);
  socklen_t size = sizeof a;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0)
    port = ntohs(a.sin_port);
  // Closed before returning, since rigctld has to bind this port itself. A failure above leaves
  // port at 0, which the constructor counts as a used-up attempt.
  close(s);
  return port;
}

bool takes_connections(int port) {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in a = loopback(port);
  const bool ok = connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

}  // namespace

Rigctld::Rigctld() {
  // Another test may take the port between its pick and rigctld's bind.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int port = free_port();
    if (port != 0 && start_on(port)) return;
  }
  throw std::runtime_error("rigctld did not start (is libhamlib-utils installed?)");
}

Rigctld::~Rigctld() { kill(); }

std::string Rigctld::address() const { return "127.0.0.1:" + std::to_string(port_); }

// Clearing pid_ makes running() false and keeps a later kill(), such as the destructor's, from
// naming a pid the kernel may have reused.
void Rigctld::kill() {
  kill_child(pid_);
  pid_ = -1;
}

// The deadline is checked only between attempts, so a start_on() begun just before 10 s can
// stretch the wait to about 20 s.
bool Rigctld::restart() {
  kill();
  const Clock::time_point deadline = Clock::now() + kDeadline;
  while (Clock::now() < deadline) {
    if (start_on(port_)) return true;
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

bool Rigctld::start_on(int port) {
  const pid_t pid = spawn({"rigctld", "-m", "1", "-T", "127.0.0.1", "-t", std::to_string(port)});
  if (pid < 0) return false;
  const Clock::time_point deadline = Clock::now() + kDeadline;
  int status = 0;
  while (Clock::now() < deadline) {
    // It ends at once when it cannot listen on the port.
    if (waitpid(pid, &status, WNOHANG) == pid) return false;
    if (takes_connections(port)) {
      pid_ = pid;
      port_ = port;
      return true;
    }
    std::this_thread::sleep_for(20ms);
  }
  // Still alive but not accepting: it must be ended here, because pid_ was never set and the
  // destructor would miss it.
  kill_child(pid);
  return false;
}

bool Rigctld::rigctl(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"rigctl", "-m", "2", "-r", address()};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = spawn(argv);
  return pid > 0 && wait_for_end(pid, Clock::now() + kDeadline) == 0;
}

}  // namespace aids::testing
