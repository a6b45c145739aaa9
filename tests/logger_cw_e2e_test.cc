// Keying CW from the logger in a real terminal, through a real cwdaemon
// that keys nothing (no device, no sound), and the call history on row 15.
// What was keyed is told by the protocol: a relay between the logger and
// the daemon sees each datagram and each reply, and a message was keyed
// to its end when the daemon answered the reply request sent before it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "aids/testing/cw_relay.h"
#include "aids/testing/cwdaemon.h"
#include "console/testing/fakes.h"
#include "contest/contest_file.h"
#include "contest/testing/file_bytes.h"
#include "tests/tmux_session.h"

namespace {

using namespace std::chrono_literals;
using aids::testing::CwRelay;
using Datagram = CwRelay::Datagram;

// Esc and its key as an operator types them.
constexpr auto kHandTyped = 15ms;

const std::string kHeader =
    std::string(19, ' ') + "QUORVEL'S LOGGING AND DUPING PROGRAM" + std::string(2, ' ');

// A contest of sections, or with `serials` of serial numbers.
void write_contest(const console::testing::TempDir& dir, bool serials = false) {
  dir.write("HAMDES.DAT",
            contest::testing::ContestFile{.description = "E2E CW CONTEST",
                                          .dupe_sheet_kind = 0,
                                          .exchange_code = serials ? contest::kSerialNumbers : 1,
                                          .bands = {"20", "40"}}
                .bytes());
  dir.write("HM20.DAT", contest::testing::band_log_of({}));
}

void stop(e2e::TmuxSession& s) {
  s.press("F8");
  ASSERT_TRUE(s.wait_for_exit());
  EXPECT_EQ(s.exit_status(), 0) << s.screen();
}

std::vector<std::string> cw_args(int port) {
  return {"--cw",   "127.0.0.1:" + std::to_string(port), "--mycall", "k2xx", "--my-exchange",
          "5NN NNJ"};
}

// Waits until the keyer's state on row 1 is `text`.
::testing::AssertionResult wait_for_keyer(e2e::TmuxSession& s, const std::string& text) {
  return s.wait_for_row(1, kHeader + text, 30s);
}

class LoggerCw : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!aids::testing::Cwdaemon::installed())
      GTEST_SKIP() << "cwdaemon is not installed (Debian's package cwdaemon)";
    cwdaemon_ = std::make_unique<aids::testing::Cwdaemon>();
    write_contest(dir_);
  }
  console::testing::TempDir dir_;
  std::unique_ptr<aids::testing::Cwdaemon> cwdaemon_;
};

TEST_F(LoggerCw, MessagesSpeedAndStopKeyedThroughCwdaemon) {
  write_contest(dir_, /*serials=*/true);
  CwRelay relay(cwdaemon_->address());
  std::vector<std::string> args = cw_args(relay.address().port);
  args.back() = "5NN {NR}";
  args.push_back("--serials");
  e2e::TmuxSession s("logger", e2e::contest_session(dir_.path()).with_args(args));
  ASSERT_TRUE(e2e::choose_band(s));
  ASSERT_TRUE(wait_for_keyer(s, "CW 24 WPM"));

  // In PH mode the keys key nothing.
  s.send_bytes_apart("\0331", kHandTyped);
  s.press("F2");
  ASSERT_TRUE(s.wait_for("CW"));

  // Esc 1: the CQ with the station's call, keyed to its end.
  s.send_bytes_apart("\0331", kHandTyped);
  ASSERT_TRUE(relay.wait_for({CwRelay::kToDaemon, "CQ TEST K2XX K2XX TEST"})) << s.screen();
  ASSERT_TRUE(relay.wait_for({CwRelay::kReply, "h1"}));
  ASSERT_TRUE(wait_for_keyer(s, "CW 24 WPM"));

  // Esc 2 halfway through a call: the call typed so far and the exchange
  // with the number to send; the call goes on to be checked and logged.
  s.type("w1a");
  s.send_bytes_apart("\0332", kHandTyped);
  ASSERT_TRUE(relay.wait_for({CwRelay::kToDaemon, "W1A 5NN 001"})) << s.screen();
  ASSERT_TRUE(relay.wait_for({CwRelay::kReply, "h2"}));
  s.type("w 599 001");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(14, " 1  W1  AW           001 CW 01-15-85 14:02"));

  // Esc + twice and Esc - once: 26 WPM, for what is keyed from now on.
  s.send_bytes_apart("\033+\033+\033-", kHandTyped);
  ASSERT_TRUE(wait_for_keyer(s, "CW 26 WPM"));
  ASSERT_TRUE(relay.wait_for({CwRelay::kToDaemon, "<ESC>226"}));

  // Esc Esc stops a long message before its end: cwdaemon answers break,
  // never the message's reply request.
  s.send_bytes_apart("\0331\0331\0331", kHandTyped);
  ASSERT_TRUE(wait_for_keyer(s, "CW 26 WPM SENDING"));
  s.send_bytes_apart("\033\033", kHandTyped);
  ASSERT_TRUE(relay.wait_for({CwRelay::kReply, "break"})) << s.screen();
  ASSERT_TRUE(wait_for_keyer(s, "CW 26 WPM"));
  for (const Datagram& d : relay.relayed())
    EXPECT_NE(d, (Datagram{CwRelay::kReply, "h5"})) << "the stopped message was keyed to its end";

  std::vector<Datagram> sent;
  for (const Datagram& d : relay.relayed())
    if (d.direction == CwRelay::kToDaemon) sent.push_back(d);
  const std::vector<Datagram> expected = {
      {CwRelay::kToDaemon, "<ESC>224"},
      {CwRelay::kToDaemon, "<ESC>h1"},
      {CwRelay::kToDaemon, "CQ TEST K2XX K2XX TEST"},
      {CwRelay::kToDaemon, "<ESC>h2"},
      {CwRelay::kToDaemon, "W1A 5NN 001"},
      {CwRelay::kToDaemon, "<ESC>226"},
      {CwRelay::kToDaemon, "<ESC>228"},
      {CwRelay::kToDaemon, "<ESC>226"},
      {CwRelay::kToDaemon, "<ESC>h3"},
      {CwRelay::kToDaemon, "CQ TEST K2XX K2XX TEST"},
      {CwRelay::kToDaemon, "<ESC>h4"},
      {CwRelay::kToDaemon, "CQ TEST K2XX K2XX TEST"},
      {CwRelay::kToDaemon, "<ESC>h5"},
      {CwRelay::kToDaemon, "CQ TEST K2XX K2XX TEST"},
      {CwRelay::kToDaemon, "<ESC>4"},
  };
  EXPECT_EQ(sent, expected);
  stop(s);
}

// A cwdaemon stopped in the contest: the next message shows KEYER NOT
// ANSWERING, and logging goes on.
TEST_F(LoggerCw, AStoppedCwdaemonIsNotAnsweringAndLoggingGoesOn) {
  e2e::TmuxSession s(
      "logger", e2e::contest_session(dir_.path()).with_args(cw_args(cwdaemon_->address().port)));
  ASSERT_TRUE(e2e::choose_band(s));
  ASSERT_TRUE(wait_for_keyer(s, "CW 24 WPM"));
  s.press("F2");
  s.send_bytes_apart("\0334", kHandTyped);
  ASSERT_TRUE(wait_for_keyer(s, "CW 24 WPM SENDING"));
  ASSERT_TRUE(wait_for_keyer(s, "CW 24 WPM"));

  cwdaemon_->kill();
  s.send_bytes_apart("\0334", kHandTyped);
  ASSERT_TRUE(wait_for_keyer(s, "KEYER NOT ANSWERING"));
  s.type("k2ab 599 nnj");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(14, " 1  K2  AB      NNJ  599 CW 01-15-85 14:02"));
  stop(s);
}

// The history's exchange of each call checked on row 15, from a small
// file and from Debian's.
TEST(LoggerHistory, ShownForTheCallChecked) {
  console::testing::TempDir dir;
  write_contest(dir);
  dir.write("history.txt", "# call,exchange\nK2AB,1D NNJ\nW1AW,CT\n");
  e2e::TmuxSession s("logger",
                     e2e::contest_session(dir.path()).with_args({"--history", "history.txt"}));
  ASSERT_TRUE(e2e::choose_band(s));
  s.type("k2ab ");
  ASSERT_TRUE(s.wait_for_row(15, "HISTORY K2AB: 1D NNJ"));
  s.type("599 ");
  s.type("w1aw ");
  ASSERT_TRUE(s.wait_for_row(15, "HISTORY W1AW: CT"));
  s.type("ct");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(14, " 1  W1  AW      CT   599 PH 01-15-85 14:02"));
  ASSERT_TRUE(s.wait_for_row(15, ""));
  stop(s);
}

TEST(LoggerHistory, DebiansCallHistory) {
  const std::string file = "/usr/share/hamradio-files/WAG_call_history.txt";
  if (!std::filesystem::exists(file))
    GTEST_SKIP() << file << " is not installed (Debian's package hamradio-files)";
  console::testing::TempDir dir;
  write_contest(dir);
  e2e::TmuxSession s("logger", e2e::contest_session(dir.path()).with_args({"--history", file}));
  ASSERT_TRUE(e2e::choose_band(s));
  s.type("db1bb ");
  ASSERT_TRUE(s.wait_for_row(15, "HISTORY DB1BB: H10"));
  stop(s);
}

}  // namespace
