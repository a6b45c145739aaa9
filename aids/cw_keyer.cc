/*
 * Sends Morse text to cwdaemon as UDP datagrams and keeps a guess at whether it is still being
 * keyed. send() puts out a numbered reply request, then the text, and arms a time-out from the
 * estimated keying time. take_events() ends SENDING on the matching reply, on "break" or on that
 * time-out. The datagrams all pass through transmit(), whose failure turns the state to NOT
 * ANSWERING. One epoll descriptor joins socket and timer, so a caller polls a single fd.
 */
#include "aids/cw_keyer.h"

#include <netdb.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace aids {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kEsc = '\x1b';
// The characters cwdaemon acts on inside a message's text.
constexpr std::string_view kInTextCommands = "+-~^*=<(!&>";

// The reply repeats this without its Esc: tag 7 asks with ESC h7 and is answered by "h7", which is
// why take_events() compares from the second character on.
std::string reply_request(unsigned tag) { return std::string{kEsc, 'h'} + std::to_string(tag); }

}  // namespace

std::optional<CwAddress> parse_cw_address(std::string_view text, std::string& error) {
  error.clear();
  // HOST:PORT; an IPv6 address with a port in brackets ([::1]:6789), one
  // without a port as it is.
  std::string_view host = text;
  std::optional<std::string_view> port;
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    const std::string_view after = close == std::string_view::npos ? "" : text.substr(close + 1);
    if (close == std::string_view::npos || !(after.empty() || after.starts_with(':'))) {
      error = "'" + std::string(text) + "' is no [ADDRESS]:PORT";
      return std::nullopt;
    }
    // For "[::1]:6790" the bracket closes at index 4, so the host is the three characters "::1"
    // and `after` is ":6790".
    host = text.substr(1, close - 1);
    if (!after.empty()) port = after.substr(1);
  } else if (const std::size_t colon = text.find(':');
             colon != std::string_view::npos &&
             text.find(':', colon + 1) == std::string_view::npos) {
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  if (host.empty()) {
    error = "'" + std::string(text) + "' names no host";
    return std::nullopt;
  }
  CwAddress address;
  address.host = host;
  // "host:" arrives here with a port that is present but empty, so it is refused and does not fall
  // back to the default.
  if (port) {
    int number = 0;
    // from_chars stops at the first character that is no digit: "67x" yields 67 with `end` at the
    // x, so `end` has to be checked as well as `ec`.
    const auto [end, ec] = std::from_chars(port->data(), port->data() + port->size(), number);
    if (port->empty() || ec != std::errc() || end != port->data() + port->size() || number < 1 ||
        number > 65535) {
      error = "'" + std::string(*port) + "' is no port number (1 to 65535)";
      return std::nullopt;
    }
    address.port = number;
  }
  return address;
}

std::string without_cw_commands(std::string_view text) {
  std::string kept;
  for (const char c : text)
    if (c >= ' ' && c <= '~' && kInTextCommands.find(c) == std::string_view::npos) kept += c;
  return kept;
}

// 60 s / (5 * wpm) is 12,000 / wpm ms a character: 40 characters at 10 WPM take 48,000 ms. The
// floor of 1 keeps a zero speed from dividing by zero.
std::chrono::milliseconds keying_time(std::size_t characters, int wpm) {
  return std::chrono::milliseconds(static_cast<long long>(characters) * 12'000 / std::max(wpm, 1));
}

std::unique_ptr<CwKeyer> CwKeyer::connect(const CwAddress& address, std::string& error,
                                          CwKeyerSettings settings) {
  error.clear();
  addrinfo hints = {};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(address.port);
  if (const int status = getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found);
      status != 0) {
    error = "cannot find the keyer's host " + address.host + ": " + gai_strerror(status);
    return nullptr;
  }
  int socket_fd = -1;
  int why = 0;
  // Connecting a UDP socket sends nothing, so this succeeds with no daemon running; it fixes the
  // peer and lets the socket report refusals. The errno is saved before close() can change it.
  for (const addrinfo* a = found; a != nullptr && socket_fd < 0; a = a->ai_next) {
    socket_fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (socket_fd < 0) {
      why = errno;
    } else if (::connect(socket_fd, a->ai_addr, a->ai_addrlen) != 0) {
      why = errno;
      close(socket_fd);
      socket_fd = -1;
    }
  }
  freeaddrinfo(found);
  if (socket_fd < 0) {
    error = "cannot reach the keyer at " + address.host + ":" + port + ": " + std::strerror(why);
    return nullptr;
  }
  // The keyer owns the socket from here on, so the early return below closes it through the
  // destructor.
  std::unique_ptr<CwKeyer> keyer(new CwKeyer(socket_fd, settings));
  keyer->events_fd_ = epoll_create1(EPOLL_CLOEXEC);
  bool watched = keyer->timer_.fd() >= 0 && keyer->events_fd_ >= 0;
  for (const int fd : {socket_fd, keyer->timer_.fd()}) {
    epoll_event e = {};
    e.events = EPOLLIN;
    e.data.fd = fd;
    watched = watched && epoll_ctl(keyer->events_fd_, EPOLL_CTL_ADD, fd, &e) == 0;
  }
  if (!watched) {
    error = std::string("cannot watch the keyer: ") + std::strerror(errno);
    return nullptr;
  }
  keyer->set_speed(settings.speed);
  return keyer;
}

CwKeyer::CwKeyer(int socket_fd, CwKeyerSettings settings)
    : socket_fd_(socket_fd),
      settings_(settings),
      speed_(std::clamp(settings.speed, kSlowest, kFastest)) {}

CwKeyer::~CwKeyer() {
  if (events_fd_ >= 0) close(events_fd_);
  close(socket_fd_);
}

bool CwKeyer::transmit(std::string_view datagram) {
  // A refusal reported by a send is that of an earlier datagram (the
  // daemon's host answers a send with it later): it may be stale, so the
  // datagram is sent once more.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (::send(socket_fd_, datagram.data(), datagram.size(), MSG_NOSIGNAL | MSG_DONTWAIT) >= 0)
      return true;
    // Any other error, a full send buffer (EAGAIN) included, ends the attempts at once and counts
    // as not answering too.
    if (errno != ECONNREFUSED && errno != EINTR) break;
  }
  refused();
  return false;
}

// Only a later send() that gets both its datagrams out leaves this state; a speed change that goes
// through does not.
void CwKeyer::refused() {
  state_ = State::kNotAnswering;
  set_deadline({});
}

void CwKeyer::set_deadline(Clock::time_point at) {
  if (at == Clock::time_point{})
    timer_.disarm();
  else
    timer_.arm(at - Clock::now());
}

void CwKeyer::send(std::string_view text) {
  if (text.empty()) return;
  ++tag_;
  if (!transmit(reply_request(tag_)) || !transmit(text)) return;
  const Clock::time_point now = Clock::now();
  // Messages queue: at 60 WPM two of five characters sent together are due after 1 s and 2 s. If
  // the estimate has already passed with the reply still out, counting starts from now.
  const Clock::time_point from = state_ == State::kSending ? std::max(now, done_by_) : now;
  done_by_ = from + keying_time(text.size(), speed_);
  state_ = State::kSending;
  set_deadline(done_by_ + settings_.grace);
}

void CwKeyer::set_speed(int wpm) {
  speed_ = std::clamp(wpm, kSlowest, kFastest);
  transmit(std::string{kEsc, '2'} + std::to_string(speed_));
}

void CwKeyer::abort() {
  if (!transmit(std::string{kEsc, '4'})) return;
  // The "break" comes at once; should it not, SENDING ends soon anyway.
  if (state_ == State::kSending) {
    // Without this a message sent before the "break" arrives would be timed as if the stopped text
    // were still queued ahead of it.
    done_by_ = Clock::now();
    set_deadline(done_by_ + settings_.grace);
  }
}

// Reads until recv() has nothing left, since the epoll stays readable while a datagram waits. Only
// the state at the start and at the end are compared.
bool CwKeyer::take_events() {
  const State before = state_;
  for (;;) {
    char reply[512];
    const ssize_t n = recv(socket_fd_, reply, sizeof reply, MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == ECONNREFUSED) refused();
      break;
    }
    std::string_view r(reply, static_cast<std::size_t>(n));
    while (!r.empty() && (r.back() == '\n' || r.back() == '\r')) r.remove_suffix(1);
    // With tag_ at 2, a late "h1" is ignored, so SENDING lasts until the newest message is keyed.
    const bool done = r == "break" || r == reply_request(tag_).substr(1);
    if (done && state_ == State::kSending) {
      state_ = State::kIdle;
      set_deadline({});
    }
  }
  // take() stands first so that it is called in every state, not just while SENDING.
  if (timer_.take() && state_ == State::kSending) state_ = State::kIdle;
  return state_ != before;
}

}  // namespace aids
