#include "aids/cw_keyer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "aids/testing/cwdaemon.h"
#include "aids/testing/loopback_udp.h"

namespace aids {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using State = CwKeyer::State;
using Strings = std::vector<std::string>;

// Generous for a loaded machine; far shorter than the time-out of the
// long messages below, so that only a reply can end their SENDING.
constexpr auto kDeadline = 10s;

// Waits, as the logger's key wait would, for the keyer's fd and takes its
// events until its state changes; the state then.
State next_state(CwKeyer& keyer) {
  const Clock::time_point deadline = Clock::now() + kDeadline;
  while (Clock::now() < deadline) {
    pollfd p = {keyer.fd(), POLLIN, 0};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (poll(&p, 1, static_cast<int>(std::max(left, 1ms).count())) == 1 && keyer.take_events())
      return keyer.state();
  }
  ADD_FAILURE() << "the keyer's state did not change";
  return keyer.state();
}

// A UDP socket on 127.0.0.1 that takes datagrams and never answers.
class SilentPeer {
 public:
  SilentPeer() {
    const testing::LoopbackUdp udp = testing::bind_loopback_udp();
    fd_ = udp.fd;
    port_ = udp.port;
  }
  ~SilentPeer() { close(); }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  CwAddress address() const { return {"127.0.0.1", port_}; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST(CwAddress, HostAndPortOrTheDaemonsPort) {
  struct Case {
    std::string text, host;
    int port;
  } cases[] = {{"localhost", "localhost", 6789}, {"127.0.0.1:7000", "127.0.0.1", 7000},
               {"keyer.lan:1", "keyer.lan", 1},  {"[::1]:6790", "::1", 6790},
               {"[::1]", "::1", 6789},           {"::1", "::1", 6789}};
  for (const Case& c : cases) {
    std::string error;
    const auto address = parse_cw_address(c.text, error);
    ASSERT_TRUE(address) << c.text << ": " << error;
    EXPECT_EQ(address->host, c.host) << c.text;
    EXPECT_EQ(address->port, c.port) << c.text;
  }
  struct Bad {
    std::string text, error;
  } bad[] = {{"", "'' names no host"},
             {":6789", "':6789' names no host"},
             {"host:", "'' is no port number (1 to 65535)"},
             {"host:0", "'0' is no port number (1 to 65535)"},
             {"host:65536", "'65536' is no port number (1 to 65535)"},
             {"host:67x", "'67x' is no port number (1 to 65535)"},
             {"[::1", "'[::1' is no [ADDRESS]:PORT"},
             {"[::1]6789", "'[::1]6789' is no [ADDRESS]:PORT"}};
  for (const Bad& b : bad) {
    std::string error;
    EXPECT_FALSE(parse_cw_address(b.text, error)) << b.text;
    EXPECT_EQ(error, b.error) << b.text;
  }
}

TEST(CwKeyer, TextFromOutsideLosesTheCharactersCwdaemonActsOn) {
  EXPECT_EQ(without_cw_commands("W1AW/P"), "W1AW/P");
  EXPECT_EQ(without_cw_commands("5NN 001 K2-X"), "5NN 001 K2X");
  EXPECT_EQ(without_cw_commands("A+B-C~D^E*F=G<H(I!J&K>L"), "ABCDEFGHIJKL");
  EXPECT_EQ(without_cw_commands("? . , / ) ]"), "? . , / ) ]");
  EXPECT_EQ(without_cw_commands("\x1b"
                                "5 K2\tXX\n\xc3\xa9"),
            "5 K2XX");
}

TEST(CwKeyer, KeyingTimeByFiveCharactersAWord) {
  EXPECT_EQ(keying_time(40, 10), 48s);  // a long CQ at 10 WPM
  EXPECT_EQ(keying_time(5, 60), 1s);
  EXPECT_EQ(keying_time(0, 24), 0s);
}

// SENDING ends by the time-out when no reply comes; a message while
// SENDING queues behind the last.
TEST(CwKeyer, SendingEndsByTheTimeOutWhenTheDaemonNeverAnswers) {
  SilentPeer peer;
  std::string error;
  const auto keyer = CwKeyer::connect(peer.address(), error, {.speed = 60, .grace = 50ms});
  ASSERT_NE(keyer, nullptr) << error;
  EXPECT_EQ(keyer->state(), State::kIdle);
  keyer->send("");
  EXPECT_EQ(keyer->state(), State::kIdle);
  keyer->send("E");
  keyer->send("T");
  EXPECT_EQ(keyer->state(), State::kSending);
  EXPECT_FALSE(keyer->take_events());
  EXPECT_EQ(next_state(*keyer), State::kIdle);
}

TEST(CwKeyer, NoDaemonAtTheAddressIsNotAnswering) {
  SilentPeer gone;
  const CwAddress address = gone.address();
  gone.close();
  std::string error;
  const auto keyer = CwKeyer::connect(address, error);
  ASSERT_NE(keyer, nullptr) << error;
  // The speed set on connect is refused.
  EXPECT_EQ(next_state(*keyer), State::kNotAnswering);
  // Each message tries again: a daemon started since would key it.
  keyer->send("CQ");
  EXPECT_EQ(keyer->state(), State::kSending);
  EXPECT_EQ(next_state(*keyer), State::kNotAnswering);
}

TEST(CwKeyer, AnUnknownHostIsRefused) {
  std::string error;
  EXPECT_EQ(CwKeyer::connect({"no-such-host.invalid", 6789}, error), nullptr);
  EXPECT_TRUE(error.starts_with("cannot find the keyer's host no-such-host.invalid: ")) << error;
}

class WithCwdaemon : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::Cwdaemon::installed()) GTEST_SKIP() << "cwdaemon is not installed";
    cwdaemon_ = std::make_unique<testing::Cwdaemon>();
  }
  std::unique_ptr<CwKeyer> connect(int speed) {
    std::string error;
    auto keyer = CwKeyer::connect(cwdaemon_->address(), error, {.speed = speed});
    EXPECT_NE(keyer, nullptr) << error;
    return keyer;
  }
  std::unique_ptr<testing::Cwdaemon> cwdaemon_;
};

TEST_F(WithCwdaemon, KeysAMessageAndItsReplyEndsSending) {
  const auto keyer = connect(60);
  ASSERT_NE(keyer, nullptr);
  keyer->send("CQ K2XX");
  EXPECT_EQ(keyer->state(), State::kSending);
  EXPECT_EQ(next_state(*keyer), State::kIdle);
  EXPECT_EQ(cwdaemon_->requests(), (Strings{"<ESC>260", "<ESC>h1", "CQ K2XX"}));

  // Two queued messages give one reply, for the latest: SENDING lasts
  // until both are keyed.
  keyer->send("TU");
  keyer->send("K2XX");
  EXPECT_EQ(next_state(*keyer), State::kIdle);
  EXPECT_EQ(cwdaemon_->texts(), (Strings{"CQ K2XX", "TU", "K2XX"}));
}

TEST_F(WithCwdaemon, TheSpeedStaysWithinTenAndSixty) {
  const auto keyer = connect(24);
  ASSERT_NE(keyer, nullptr);
  keyer->set_speed(keyer->speed() + 2);
  EXPECT_EQ(keyer->speed(), 26);
  keyer->set_speed(70);
  EXPECT_EQ(keyer->speed(), 60);
  keyer->set_speed(8);
  EXPECT_EQ(keyer->speed(), 10);
  // What was asked, seen once a message's reply has come after it.
  keyer->send("E");
  EXPECT_EQ(next_state(*keyer), State::kIdle);
  EXPECT_EQ(cwdaemon_->requests(),
            (Strings{"<ESC>224", "<ESC>226", "<ESC>260", "<ESC>210", "<ESC>h1", "E"}));
}

TEST_F(WithCwdaemon, AnAbortStopsALongMessageAndItsBreakEndsSending) {
  const auto keyer = connect(10);
  ASSERT_NE(keyer, nullptr);
  // About 30 s of keying, and its time-out later still.
  keyer->send("CQ TEST K2XX K2XX TEST CQ TEST K2XX TEST");
  keyer->abort();
  EXPECT_EQ(next_state(*keyer), State::kIdle);
  const Strings asked = cwdaemon_->requests();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), "<ESC>4");
}

TEST_F(WithCwdaemon, ADaemonStoppedMidContestIsNotAnswering) {
  const auto keyer = connect(60);
  ASSERT_NE(keyer, nullptr);
  keyer->send("E");
  EXPECT_EQ(next_state(*keyer), State::kIdle);
  cwdaemon_->kill();
  keyer->send("CQ");
  EXPECT_EQ(next_state(*keyer), State::kNotAnswering);
}

}  // namespace
}  // namespace aids
