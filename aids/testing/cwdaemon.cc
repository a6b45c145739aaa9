/*
 * Runs a private cwdaemon for a test and reads back from its debug log what it was asked to key.
 * The constructor tries random ports through start_on(), which spawns the daemon and probes it
 * over UDP until it answers. The probes land in the log as well, so they are counted once the
 * daemon is up, and requests() leaves that many out. texts() then narrows the requests to those
 * that are keyed as text.
 */
#include "aids/testing/cwdaemon.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

#include "aids/testing/child_process.h"
#include "aids/testing/loopback_udp.h"

namespace aids::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Bounds a single start, of which the constructor makes up to five.
constexpr auto kDeadline = 10s;
// Asks for a reply once the next text is keyed; the hex escape ends at the h, which is no hex
// digit.
constexpr std::string_view kProbe = "\x1bhprobe";

std::string program() {
  for (const char* path : {"/usr/sbin/cwdaemon", "/usr/bin/cwdaemon", "/usr/local/sbin/cwdaemon"})
    if (access(path, X_OK) == 0) return path;
  return "";
}

// Whether a daemon on `port` keys a probe and answers it within `wait`.
bool answers(int port, std::chrono::milliseconds wait) {
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const sockaddr_in a = loopback_address(port);
  // The reply request goes first, and the "E" gives the daemon something to key, after which it
  // answers. Where nobody listens, the connected socket reports an error and recv() fails.
  bool ok = connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 &&
            send(s, kProbe.data(), kProbe.size(), 0) > 0 && send(s, "E", 1, 0) > 0;
  pollfd p = {s, POLLIN, 0};
  // One byte more than is read, so the reply stays zero-terminated for the string_view.
  char reply[64] = {};
  ok = ok && poll(&p, 1, static_cast<int>(wait.count())) == 1 &&
       recv(s, reply, sizeof reply - 1, MSG_DONTWAIT) > 0 &&
       std::string_view(reply).starts_with("hprobe");
  close(s);
  return ok;
}

// The quoted text of a debug line `prefix"TEXT"`, or nothing.
std::optional<std::string> quoted_after(const std::string& line, std::string_view prefix) {
  const std::size_t at = line.find(prefix);
  if (at == std::string::npos) return std::nullopt;
  const std::size_t open = at + prefix.size();
  // Searched from the end, so quotes inside the text are kept: "A"B" gives A"B. A lone quote is
  // both open and close and gives nothing.
  const std::size_t close = line.rfind('"');
  if (open >= line.size() || line[open] != '"' || close <= open) return std::nullopt;
  return line.substr(open + 1, close - open - 1);
}

}  // namespace

bool Cwdaemon::installed() { return !program().empty(); }

Cwdaemon::Cwdaemon() {
  char dir[] = "/tmp/cwdaemon-test-XXXXXX";
  if (mkdtemp(dir) == nullptr) throw std::runtime_error("cannot make a directory for cwdaemon");
  dir_ = dir;
  log_ = dir_ + "/debug.log";
  // A random high port: another test may hold one, so a few are tried.
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> high(20000, 60000);
  for (int attempt = 0; attempt < 5; ++attempt)
    if (start_on(high(random))) return;
  // No destructor runs after a throw here, so the directory is removed by hand.
  std::filesystem::remove_all(dir_);
  throw std::runtime_error("cwdaemon did not start (is the package cwdaemon installed?)");
}

Cwdaemon::~Cwdaemon() {
  // The daemon goes first, as it writes its log into the directory. The error code keeps
  // remove_all() from throwing out of a destructor.
  kill();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void Cwdaemon::kill() {
  kill_child(pid_);
  // kill_child() ignores -1, so a second kill(), such as the destructor's, does nothing.
  pid_ = -1;
}

bool Cwdaemon::start_on(int port) {
  // A log left by a failed attempt would mix its requests with the new daemon's.
  std::filesystem::remove(log_);
  // With -n the daemon stays in the foreground, so this process id is the daemon's own and
  // waitpid() can see it end.
  const pid_t pid = spawn({program(), "-n", "-d", "null", "-x", "n", "-p", std::to_string(port),
                           "-y", "i", "-f", log_});
  if (pid < 0) return false;
  const Clock::time_point deadline = Clock::now() + kDeadline;
  int status = 0;
  while (Clock::now() < deadline) {
    // It ends at once when it cannot take the port.
    if (waitpid(pid, &status, WNOHANG) == pid) return false;
    if (answers(port, 200ms)) {
      pid_ = pid;
      port_ = port;
      // Several probes may have gone out before one was answered, so they are counted from the
      // log.
      probe_requests_ = requests().size();
      return true;
    }
  }
  // Only a child not yet reaped gets here; one that ended by itself was reaped in the loop.
  kill_child(pid);
  return false;
}

std::vector<std::string> Cwdaemon::requests() const {
  std::vector<std::string> asked;
  std::ifstream in(log_);
  for (std::string line; std::getline(in, line);) {
    // A line gives at most one entry, and the escaped form is tried first.
    if (auto escaped = quoted_after(line, "escaped request: ")) {
      asked.push_back(*escaped);
    } else if (auto text = quoted_after(line, ":II: request: ")) {
      asked.push_back(*text);
    }
  }
  // The minimum keeps the erase within the vector when the log holds fewer requests than were
  // counted.
  asked.erase(asked.begin(),
              asked.begin() + static_cast<std::ptrdiff_t>(std::min(probe_requests_, asked.size())));
  return asked;
}

std::vector<std::string> Cwdaemon::texts() const {
  std::vector<std::string> keyed;
  for (std::string& r : requests())
    if (!r.starts_with("<ESC>")) keyed.push_back(std::move(r));
  return keyed;
}

}  // namespace aids::testing
