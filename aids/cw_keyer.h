// Morse keyed by a cwdaemon over UDP: the messages sent, the speed set, a
// message stopped, and whether the daemon is keying, all without waiting.
//
//   std::string error;
//   auto keyer = aids::CwKeyer::connect(*aids::parse_cw_address("localhost", error), error);
//   keyboard.watch(keyer->fd(), [&] { if (keyer->take_events()) show(keyer->state()); });
//   keyer->send("CQ TEST K2XX K2XX TEST");
//   keyer->set_speed(keyer->speed() + 2);
//   keyer->abort();
//
// cwdaemon keys what it is sent, one datagram a message, queued behind
// what it is keying. Before each message the keyer asks for a reply when
// keying is done (ESC h with a tag of its own); the daemon answers only the
// latest such request, and an abort (ESC 4) answers "break" instead. A
// daemon that is not running shows as the socket's ECONNREFUSED.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/timer_fd.h"

namespace aids {

// cwdaemon's port when none is given.
inline constexpr int kCwDaemonPort = 6789;

struct CwAddress {
  std::string host;
  int port = kCwDaemonPort;
};

// HOST or HOST:PORT (a port from 1 to 65535). Nothing, with `error` set,
// when it is not.
std::optional<CwAddress> parse_cw_address(std::string_view text, std::string& error);

// `text` without the characters cwdaemon takes as commands inside a
// message (+ - speed up and down, ~ a half space, ^ and the prosigns
// * = < ( ! & >) and without any byte that is not printable ASCII (an
// Esc would make the message a request): for what comes from outside a
// message's own text, such as a call or an exchange put in by a macro.
std::string without_cw_commands(std::string_view text);

// How long cwdaemon takes to key `characters` at `wpm` words a minute: a
// word is five characters with their spaces (PARIS), so 12/wpm seconds a
// character.
std::chrono::milliseconds keying_time(std::size_t characters, int wpm);

struct CwKeyerSettings {
  int speed = 24;  // WPM, set on connect; cwdaemon's own default
  // Added to the keying time of what is queued before SENDING is given up
  // for lost when no reply comes (a daemon on a host gone silent).
  std::chrono::milliseconds grace{3000};
};

class CwKeyer {
 public:
  static constexpr int kSlowest = 10;
  static constexpr int kFastest = 60;

  enum class State {
    kIdle,          // nothing being keyed as far as the keyer knows
    kSending,       // a message sent, its reply not yet come
    kNotAnswering,  // the last send was refused: no cwdaemon at the address
  };

  // A UDP socket connected to the daemon at `address` (the host's name
  // resolved now, before the terminal is taken), and the speed set. Null,
  // with `error` set, when the host is not known or no socket can be had.
  static std::unique_ptr<CwKeyer> connect(const CwAddress& address, std::string& error,
                                          CwKeyerSettings settings = {});
  ~CwKeyer();
  CwKeyer(const CwKeyer&) = delete;
  CwKeyer& operator=(const CwKeyer&) = delete;

  // Keys `text` (as is: a message's own + - and prosigns are cwdaemon's).
  // Empty text is not sent. Never waits.
  void send(std::string_view text);
  // Sets the speed, held within kSlowest and kFastest; for what is keyed
  // from now on.
  void set_speed(int wpm);
  // Stops the keying at once; SENDING ends with cwdaemon's "break".
  void abort();

  State state() const { return state_; }
  int speed() const { return speed_; }

  // Readable (POLLIN) when a reply has come, a send was refused or the
  // time-out of a message has passed: for the key wait's poll(); owned by
  // the keyer. take_events() then reads what there is.
  int fd() const { return events_fd_; }
  // Takes the replies, refusals and time-out that have come, without
  // waiting; whether state() changed.
  bool take_events();

 private:
  CwKeyer(int socket_fd, CwKeyerSettings settings);
  bool transmit(std::string_view datagram);
  void refused();
  void set_deadline(std::chrono::steady_clock::time_point at);

  const int socket_fd_;
  console::TimerFd timer_;  // the time-out of SENDING
  int events_fd_ = -1;      // an epoll of the socket and the timer
  const CwKeyerSettings settings_;
  State state_ = State::kIdle;
  int speed_;
  // The tag of the latest reply request: only its reply ends SENDING.
  unsigned tag_ = 0;
  // When what was sent should be keyed, at the latest.
  std::chrono::steady_clock::time_point done_by_;
};

}  // namespace aids
