#include "aids/rig_monitor.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <hamlib/rig.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "aids/testing/rigctld.h"
#include "aids/testing/unanswered_host.h"

namespace aids {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Generous for a loaded machine; the rig is polled four times a second.
constexpr auto kDeadline = 15s;

bool readable(int fd, std::chrono::milliseconds wait) {
  pollfd p = {fd, POLLIN, 0};
  return poll(&p, 1, static_cast<int>(wait.count())) == 1 && (p.revents & POLLIN) != 0;
}

// Waits for a snapshot that satisfies a condition, as the logger's key wait
// would: it looks again only when the change descriptor becomes readable,
// so a monitor that does not signal its changes fails here.
RigSnapshot wait_for(RigMonitor& rig, const std::function<bool(const RigSnapshot&)>& wanted) {
  const Clock::time_point deadline = Clock::now() + kDeadline;
  RigSnapshot s = rig.snapshot();
  while (!wanted(s)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left <= 0ms || !readable(rig.change_fd(), left)) {
      ADD_FAILURE() << "the rig did not get there; it shows " << (s.online ? "online " : "offline ")
                    << s.frequency_hz << " Hz, mode '" << s.mode_name << "'";
      return s;
    }
    s = rig.snapshot();
  }
  return s;
}

auto at(long long hz, std::uint64_t mode) {
  return [=](const RigSnapshot& s) { return s.online && s.frequency_hz == hz && s.mode == mode; };
}

bool offline(const RigSnapshot& s) { return !s.online; }

RigSettings through(const testing::Rigctld& rigctld) {
  return {.model = RIG_MODEL_NETRIGCTL, .port = rigctld.address()};
}

TEST(RigMonitor, ReportsTheDummyRigAndFollowsItsChanges) {
  testing::Rigctld rigctld;
  RigMonitor rig(through(rigctld));

  // hamlib's dummy rig starts on 145 MHz FM.
  RigSnapshot s = wait_for(rig, at(145'000'000, RIG_MODE_FM));
  EXPECT_EQ(s.mode_name, "FM");
  const std::uint64_t changes = s.changes;
  EXPECT_GE(changes, 1u);

  ASSERT_TRUE(rigctld.rigctl({"F", "7025000"}));
  ASSERT_TRUE(rigctld.rigctl({"M", "CW", "500"}));
  s = wait_for(rig, at(7'025'000, RIG_MODE_CW));
  EXPECT_EQ(s.mode_name, "CW");
  EXPECT_GT(s.changes, changes);

  // Read, the descriptor is empty until the rig changes again.
  s = rig.snapshot();
  EXPECT_FALSE(readable(rig.change_fd(), 0ms));
  EXPECT_EQ(rig.snapshot(), s) << "a rig that stands still counts no changes";

  ASSERT_TRUE(rigctld.rigctl({"M", "USB", "2400"}));
  EXPECT_TRUE(readable(rig.change_fd(), kDeadline));
  wait_for(rig, at(7'025'000, RIG_MODE_USB));
}

TEST(RigMonitor, OfflineWhenRigctldIsKilledOnlineAgainWhenItReturns) {
  testing::Rigctld rigctld;
  RigMonitor rig(through(rigctld));
  ASSERT_TRUE(rigctld.rigctl({"F", "14025000"}));
  wait_for(rig, at(14'025'000, RIG_MODE_FM));

  rigctld.kill();
  const RigSnapshot s = wait_for(rig, offline);
  EXPECT_EQ(s.frequency_hz, 0);
  EXPECT_EQ(s.mode, RIG_MODE_NONE);
  EXPECT_EQ(s.mode_name, "");

  // A new rigctld on the same port: its dummy rig starts afresh.
  ASSERT_TRUE(rigctld.restart());
  ASSERT_TRUE(rigctld.rigctl({"F", "3510000"}));
  ASSERT_TRUE(rigctld.rigctl({"M", "CW", "500"}));
  wait_for(rig, at(3'510'000, RIG_MODE_CW));
}

// A rigctld that takes the connection and never answers: hamlib waits out
// its timeout on every question.
class SilentServer {
 public:
  SilentServer() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 8) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size) != 0)
      ADD_FAILURE() << "no listening socket";
    port_ = ntohs(a.sin_port);
  }
  ~SilentServer() { close(fd_); }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_;
  int port_ = 0;
};

TEST(RigMonitor, StaysOfflineWithoutARigAndStillStops) {
  SilentServer silent;
  const RigSettings no_rig[] = {
      {.model = RIG_MODEL_NETRIGCTL, .port = silent.address()},
      // Nobody listens on the port the silent server gives up.
      {.model = RIG_MODEL_NETRIGCTL, .port = [] { return SilentServer().address(); }()},
      {.model = RIG_MODEL_IC7300, .port = "/nonexistent/ttyUSB9"},
      // Models hamlib does not know, one of its dummy family: reopened in
      // turn, they must not end the program in hamlib.
      {.model = 99, .port = ""},
      {.model = 999'999, .port = ""},
  };
  for (RigSettings settings : no_rig) {
    SCOPED_TRACE(settings.port);
    settings.reopen_period = 100ms;
    RigMonitor rig(settings);
    EXPECT_FALSE(rig.snapshot().online);
    // Long enough for several attempts at the rig; it never comes online,
    // so the descriptor never signals.
    EXPECT_FALSE(readable(rig.change_fd(), 1000ms));
    EXPECT_FALSE(rig.snapshot().online);
  }
}

// The logging screen is on the terminal: nothing of hamlib may land there,
// whether the rig answers, goes away or was never there.
TEST(RigMonitor, HamlibWritesNothingOnTheTerminal) {
  std::FILE* capture = std::tmpfile();
  ASSERT_NE(capture, nullptr);
  std::fflush(stdout);
  std::fflush(stderr);
  const int saved_out = dup(STDOUT_FILENO), saved_err = dup(STDERR_FILENO);
  dup2(fileno(capture), STDOUT_FILENO);
  dup2(fileno(capture), STDERR_FILENO);
  {
    testing::Rigctld rigctld;
    RigMonitor rig(through(rigctld));
    RigMonitor no_rig({.model = RIG_MODEL_IC7300, .port = "/nonexistent/ttyUSB9"});
    EXPECT_TRUE(rig_model_known(RIG_MODEL_NETRIGCTL));
    wait_for(rig, at(145'000'000, RIG_MODE_FM));
    rigctld.kill();
    wait_for(rig, offline);
  }
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(saved_out, STDOUT_FILENO);
  dup2(saved_err, STDERR_FILENO);
  close(saved_out);
  close(saved_err);

  std::string written;
  std::rewind(capture);
  for (int c; (c = std::fgetc(capture)) != EOF;) written.push_back(static_cast<char>(c));
  std::fclose(capture);
  EXPECT_EQ(written, "");
}

// The fault: the monitor's end joined its thread, which checks for a stop
// only between hamlib calls; while hamlib opened a rigctld whose host does
// not answer, the logger sat for about two minutes after STOP before the
// shell came back. stop() gives up on such a thread within its bound.
TEST(RigMonitor, StopDoesNotWaitForARigOpenToAHostThatDoesNotAnswer) {
  testing::UnansweredHost host;
  ASSERT_TRUE(host.full()) << "the listener's accept queue did not fill";
  std::optional<RigMonitor> rig(std::in_place,
                                RigSettings{.model = RIG_MODEL_NETRIGCTL, .port = host.address()});
  const Clock::time_point deadline = Clock::now() + kDeadline;
  while (!host.someone_waits() && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(host.someone_waits()) << "hamlib never connected to the host";

  // Ends the test program rather than let it hang when stop() or the end of
  // the monitor waits for the connect.
  std::promise<void> returned;
  std::thread watchdog([done = returned.get_future()] {
    if (done.wait_for(kDeadline) == std::future_status::ready) return;
    std::fprintf(stderr, "the rig monitor waited for hamlib's connect\n");
    std::abort();
  });
  const bool stopped = rig->stop(1s);
  rig.reset();
  returned.set_value();
  watchdog.join();
  EXPECT_FALSE(stopped) << "the thread cannot have ended: hamlib is still connecting";
}

TEST(RigModelKnown, HamlibsModelNumbers) {
  for (const int model : {RIG_MODEL_DUMMY, RIG_MODEL_NETRIGCTL, RIG_MODEL_IC7300})
    EXPECT_TRUE(rig_model_known(model)) << model;
  // Unknown numbers, some in model families hamlib has (dummy, Icom),
  // asked twice: hamlib itself ends the program on such a second question.
  for (int round = 0; round < 2; ++round)
    for (const int model : {0, 99, RIG_MODEL_IC7300 + 26, -1, 999'999})
      EXPECT_FALSE(rig_model_known(model)) << model;
}

}  // namespace
}  // namespace aids
