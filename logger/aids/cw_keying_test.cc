#include "logger/aids/cw_keying.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "aids/call_history.h"
#include "aids/check_partial.h"
#include "aids/cw_keyer.h"
#include "aids/cw_messages.h"
#include "aids/testing/data_files.h"
#include "aids/testing/loopback_udp.h"
#include "console/screen.h"
#include "logger/screen/logging_screen.h"
#include "logger/testing/band_fixture.h"

namespace logger {
namespace {

using State = aids::CwKeyer::State;
using Strings = std::vector<std::string>;

// Long enough for a loaded machine: the waits below end as soon as the
// loopback has delivered, which it does before send() returns.
constexpr int kWaitMs = 5000;

// A cwdaemon's socket on 127.0.0.1 that the test reads and answers
// itself: what the keyer sent, datagram by datagram, and the replies
// cwdaemon would give.
class FakeCwdaemon {
 public:
  FakeCwdaemon() {
    const aids::testing::LoopbackUdp udp = aids::testing::bind_loopback_udp();
    fd_ = udp.fd;
    port_ = udp.port;
  }
  ~FakeCwdaemon() { close(fd_); }
  aids::CwAddress address() const { return {"127.0.0.1", port_}; }

  // The datagrams that have come since the last call, an Esc shown as
  // "<ESC>".
  Strings received() {
    Strings got;
    for (;;) {
      char buffer[512];
      socklen_t size = sizeof sender_;
      const ssize_t n = recvfrom(fd_, buffer, sizeof buffer, MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&sender_), &size);
      if (n < 0) break;
      std::string d;
      for (ssize_t i = 0; i < n; ++i)
        d += buffer[i] == 27 ? std::string("<ESC>") : std::string(1, buffer[i]);
      got.push_back(d);
    }
    return got;
  }
  // Answers the keyer as cwdaemon does ("h1" for a reply request "h1",
  // "break" after an abort).
  void reply(const std::string& text) {
    sendto(fd_, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&sender_),
           sizeof sender_);
  }

 private:
  int fd_ = -1;
  int port_ = 0;
  sockaddr_in sender_ = {};
};

// Whether `fd` is readable, within a bound.
bool readable(int fd) {
  pollfd p = {fd, POLLIN, 0};
  return poll(&p, 1, kWaitMs) == 1;
}

// A logger in CW mode keying into a fake cwdaemon, messages and macros as
// --cw, --mycall K2XX and --my-exchange "1D NNJ" give them.
struct KeyingFixture {
  // `serials`: with --serials and --my-exchange "5NN {NR}", in a contest
  // of serial numbers.
  explicit KeyingFixture(bool serials = false) {
    std::string error;
    messages = aids::CwMessages::defaults(
        {.my_exchange = serials ? "5NN {NR}" : "1D NNJ", .serials = serials}, error);
    keyer = aids::CwKeyer::connect(daemon.address(), error);
    EXPECT_TRUE(messages && keyer) << error;
    OperatingAids aids;
    aids.keyer = keyer.get();
    aids.cw_messages = &*messages;
    aids.my_call = "K2XX";
    f = std::make_unique<testing::BandFixture>(aids);
    f->lg.modes.mode = "CW";
    if (serials) {
      f->write_contest(testing::kDescription, contest::kSerialNumbers);
      f->lg.serials.emplace(f->tc.disk, /*per_band=*/false);
      f->lg.serials->show_next(f->lg.band, f->lg.screen);
    }
    EXPECT_EQ(daemon.received(), Strings{"<ESC>224"});  // the speed, on connect
  }
  std::string keyer_row() const { return f->text_at(1, LoggingScreen::kKeyerColumn, 22); }
  // The keyer's fd readable where the next key is read, as the terminal
  // sees it while it waits.
  void keyer_answers() {
    ASSERT_TRUE(readable(keyer->fd()));
    f->tc.keys.ready(keyer->fd());
  }

  FakeCwdaemon daemon;
  std::optional<aids::CwMessages> messages;
  std::unique_ptr<aids::CwKeyer> keyer;
  std::unique_ptr<testing::BandFixture> f;
};

std::string padded(std::string text) {
  text.resize(22, ' ');
  return text;
}

// The message keyed: its macros from the station and the contact; the
// word being typed goes on after the key, and a call half typed is the
// one keyed.
TEST(CwKeying, EscAndADigitKeysTheMessageAndTheWordGoesOn) {
  KeyingFixture k;
  k.f->type(
      "K2A\x1b"
      "2B ");
  EXPECT_EQ(k.daemon.received(), (Strings{"<ESC>h1", "K2A 1D NNJ"}));
  EXPECT_EQ(k.keyer_row(), padded("CW 24 WPM SENDING"));
  // The word went on: K2AB was checked as a call.
  EXPECT_EQ(k.f->lg.entry.contact.suffix, "AB ");

  // The contact's call once no call is being typed; CQ with the station's.
  k.f->type(
      "599 \x1b"
      "5\x1b"
      "1");
  EXPECT_EQ(k.daemon.received(), (Strings{"<ESC>h2", "K2AB", "<ESC>h3", "CQ TEST K2XX K2XX TEST"}));
  // Only the latest message's reply ends SENDING.
  k.daemon.reply("h2");
  k.keyer_answers();
  k.f->run();
  EXPECT_EQ(k.keyer_row(), padded("CW 24 WPM SENDING"));
  k.daemon.reply("h3");
  k.keyer_answers();
  k.f->run();
  EXPECT_EQ(k.keyer_row(), padded("CW 24 WPM"));
}

// {NR}: the number to send that row 3 shows, the one the contact is
// logged with.
TEST(CwKeying, TheExchangeKeysTheSerialNumberToSend) {
  KeyingFixture k(/*serials=*/true);
  k.f->type(
      "K2AB\x1b"
      "2 599 001\r");
  EXPECT_EQ(k.daemon.received(), (Strings{"<ESC>h1", "K2AB 5NN 001"}));
  k.f->type(
      "W1AW \x1b"
      "7");
  EXPECT_EQ(k.daemon.received(), (Strings{"<ESC>h2", "5NN 002"}));
}

TEST(CwKeying, SpeedKeysStepByTwoAndStopKeysTheAbort) {
  KeyingFixture k;
  k.f->type("\x1b+\x1b+\x1b-");
  EXPECT_EQ(k.daemon.received(), (Strings{"<ESC>226", "<ESC>228", "<ESC>226"}));
  EXPECT_EQ(k.keyer_row(), padded("CW 26 WPM"));

  // A message stopped within a word: cwdaemon's break ends SENDING, and
  // the word goes on through all the keys.
  k.daemon.reply("break");
  k.f->tc.keys.type(
      "W1\x1b"
      "3\x1b\x1b");
  k.keyer_answers();
  k.f->tc.keys.type("AW ");
  k.f->run();
  EXPECT_EQ(k.daemon.received(), (Strings{"<ESC>h1", "TU K2XX", "<ESC>4"}));
  EXPECT_EQ(k.keyer_row(), padded("CW 26 WPM"));
  EXPECT_EQ(k.f->lg.entry.contact.prefix, "W1  ");
  EXPECT_EQ(k.f->lg.entry.contact.suffix, "AW ");
}

// In PH mode the keys do nothing at all, and the word goes on.
TEST(CwKeying, PhModeKeysNothing) {
  KeyingFixture k;
  k.f->lg.modes.mode = "PH";
  k.f->type(
      "W1\x1b"
      "1\x1b+\x1b\x1b"
      "AW ");
  EXPECT_EQ(k.daemon.received(), Strings{});
  EXPECT_EQ(k.keyer_row(), std::string(22, ' '));
  EXPECT_EQ(k.f->lg.entry.contact.suffix, "AW ");
}

// A keyer whose daemon is gone: the refusal shows, and logging goes on.
TEST(CwKeying, ARefusedSendShowsKeyerNotAnswering) {
  KeyingFixture k;
  aids::CwAddress gone;
  {
    FakeCwdaemon closed;
    gone = closed.address();
  }
  std::string error;
  const auto keyer = aids::CwKeyer::connect(gone, error);
  ASSERT_NE(keyer, nullptr) << error;
  OperatingAids aids = k.f->lg.aids;
  aids.keyer = keyer.get();
  testing::BandFixture f(aids);
  f.lg.modes.mode = "CW";
  const auto keyer_row = [&f] { return f.text_at(1, LoggingScreen::kKeyerColumn, 22); };
  // The speed set on connect is refused, and so is each message.
  ASSERT_TRUE(readable(keyer->fd()));
  f.tc.keys.ready(keyer->fd());
  f.run();
  EXPECT_EQ(keyer_row(), padded("KEYER NOT ANSWERING"));
  f.type(
      "K2AB\x1b"
      "2");
  if (keyer->state() == State::kSending) {
    ASSERT_TRUE(readable(keyer->fd()));
    f.tc.keys.ready(keyer->fd());
  }
  f.type(" 599 NNJ\r");
  EXPECT_EQ(keyer_row(), padded("KEYER NOT ANSWERING"));
  EXPECT_EQ(f.lg.band.log().last(), 1);
}

// Without --cw, Esc and each keying key are ignored as ever: the screen
// is the one that typing the call alone gives.
TEST(CwKeying, WithoutCwTheKeysAreIgnored) {
  testing::TypingFixture plain;
  plain.lg.modes.mode = "CW";
  plain.type("K2AB ");
  for (const char* keys : {"K2\x1b"
                           "1AB ",
                           "K2\x1b+AB ", "K2\x1b-AB ",
                           "K2\x1b\x1b"
                           "AB "}) {
    SCOPED_TRACE(keys);
    testing::TypingFixture f;
    f.lg.modes.mode = "CW";
    f.type(keys);
    for (int row = 1; row <= console::Screen::kRows; ++row)
      EXPECT_EQ(f.screen().row_text(row), plain.screen().row_text(row)) << row;
    EXPECT_EQ(f.lg.entry.contact.suffix, "AB ");
  }
}

TEST(CwKeying, CallToKey) {
  struct Case {
    std::string typed;   // the word being typed
    std::string prefix;  // the contact's call
    std::string suffix;
    std::string call;
  };
  for (const Case& c : {
           Case{"K2A", "", "", "K2A"},
           Case{"", "K2  ", "AB ", "K2AB"},
           Case{"K2AD", "K2  ", "AB ", "K2AD"},  // a call typed again
           Case{"599", "K2  ", "AB ", "K2AB"},   // no call to be
           Case{"", "W1  ", "AW /7  ", "W1AW/7"},
           Case{"", "", "", ""},
       }) {
    SCOPED_TRACE(c.typed + "|" + c.prefix + c.suffix);
    EntryState entry;
    for (const char ch : c.typed) entry.word.add(static_cast<uint8_t>(ch));
    entry.contact.prefix = c.prefix;
    entry.contact.suffix = c.suffix;
    EXPECT_EQ(call_to_key(entry), c.call);
  }
}

TEST(CwKeying, KeyerText) {
  EXPECT_EQ(keyer_text(State::kIdle, 24), "CW 24 WPM");
  EXPECT_EQ(keyer_text(State::kSending, 60), "CW 60 WPM SENDING");
  EXPECT_EQ(keyer_text(State::kNotAnswering, 10), "KEYER NOT ANSWERING");
}

// The history of each call checked on row 15, until the next call is
// checked or the contact is logged; the contact gets nothing from it.
TEST(CallHistoryRow, ShownAtTheCallCheckUntilTheNextCallOrTheCommit) {
  const aids::CallHistory history("# calls\nK2AB,1D NNJ,extra\nW1AW,\n");
  OperatingAids aids;
  aids.history = &history;
  testing::BandFixture f(aids);
  const auto row15 = [&f] { return f.screen().row_text(15); };
  const auto whole = [](std::string text) {
    text.resize(80, ' ');
    return text;
  };

  f.type("K2AB ");
  EXPECT_EQ(row15(), whole("HISTORY K2AB: 1D NNJ"));
  EXPECT_EQ(f.lg.entry.contact.exchange, "");
  f.type("599 ");
  EXPECT_EQ(row15(), whole("HISTORY K2AB: 1D NNJ"));
  f.type("W1AW ");
  EXPECT_EQ(row15(), whole("HISTORY W1AW: "));
  f.type("N3XYZ ");
  EXPECT_EQ(row15(), whole(""));
  f.type("K2AB ");
  f.type("\r");
  EXPECT_EQ(f.lg.band.log().last(), 1);
  EXPECT_EQ(row15(), whole(""));
}

// With check partial too, the calls of a call being typed take the row,
// and give it back to the history once the word is no longer typed.
TEST(CallHistoryRow, CheckPartialTakesTheRowAndGivesItBack) {
  const aids::CallHistory history("K2AB,1D NNJ\n");
  const aids::MasterList list(aids::testing::kMasterList);
  OperatingAids aids;
  aids.history = &history;
  aids.master_list = &list;
  testing::BandFixture f(aids);
  std::string shown = "HISTORY K2AB: 1D NNJ";
  shown.resize(80, ' ');

  f.type("K2AB ");
  EXPECT_EQ(f.screen().row_text(15), shown);
  f.type("W1A");
  EXPECT_TRUE(f.screen().row_text(15).starts_with("W1AW ")) << f.screen().row_text(15);
  f.type("\x1bX");  // no command: the word is no longer being typed
  EXPECT_EQ(f.screen().row_text(15), shown);
}

}  // namespace
}  // namespace logger
