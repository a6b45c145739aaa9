#include "console/terminal/curses_terminal.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#else
#include <curses.h>
#endif

#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "console/end_signal.h"
#include "console/errors.h"
#include "console/terminal/glyphs.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal_input.h"
#include "console/terminal/terminal_modes.h"

namespace console {
namespace {

constexpr int kRows = Screen::kRows;
constexpr int kCols = Screen::kCols;

// Set when the window changes size; the key read redraws.
volatile std::sig_atomic_t g_resized = 0;
extern "C" void note_resize(int) { g_resized = 1; }

// PC colour numbers (blue 1, green 2, cyan 3, red 4, ...) in curses order.
constexpr short kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

bool valid_cap(const char* s) { return s != nullptr && s != reinterpret_cast<char*>(-1); }

// A string capability of the current terminal, "" when it has none.
std::string capability(const char* name) {
  const char* s = tigetstr(name);
  return valid_cap(s) ? std::string(s) : std::string();
}

void write_all(std::string_view s) {
  while (!s.empty()) {
    ssize_t w = ::write(STDOUT_FILENO, s.data(), s.size());
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    s.remove_prefix(static_cast<std::size_t>(w));
  }
}

bool blank(uint8_t ch) { return ch == ' ' || ch == 0 || ch == 255; }

std::string term_name() {
  const char* t = std::getenv("TERM");
  return t != nullptr ? t : "";
}

// The terminal type must be known and able to put the cursor anywhere: a
// type such as "dumb" would draw the whole screen on one line.
void check_terminal_type() {
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK)
    throw std::runtime_error(CursesTerminal::unknown_terminal_message(term_name()));
  const bool usable = !capability("cup").empty();
  del_curterm(cur_term);
  if (!usable) throw std::runtime_error(CursesTerminal::unusable_terminal_message(term_name()));
}

// The line speed of the terminal's input in bits a second, 0 when it is
// not known (a pseudo-terminal reports 38400).
long input_baud(const struct termios& t) {
  speed_t speed = cfgetispeed(&t);
  if (speed == B0) speed = cfgetospeed(&t);  // input at the output speed
  struct Speed {
    speed_t code;
    long baud;
  };
  static constexpr Speed kSpeeds[] = {
      {B50, 50},       {B75, 75},         {B110, 110},       {B134, 134},       {B150, 150},
      {B200, 200},     {B300, 300},       {B600, 600},       {B1200, 1200},     {B1800, 1800},
      {B2400, 2400},   {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
      {B57600, 57600}, {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600}};
  for (const Speed& s : kSpeeds)
    if (s.code == speed) return s.baud;
  return 0;
}

// The bits of one character on the line: a start bit, the data bits, the
// parity bit and the stop bits.
int bits_per_byte(const struct termios& t) {
  int data = 8;
  switch (t.c_cflag & CSIZE) {
    case CS5:
      data = 5;
      break;
    case CS6:
      data = 6;
      break;
    case CS7:
      data = 7;
      break;
    default:
      break;
  }
  return 1 + data + ((t.c_cflag & PARENB) != 0 ? 1 : 0) + ((t.c_cflag & CSTOPB) != 0 ? 2 : 1);
}

// How far apart the bytes of one escape sequence may arrive on this
// terminal's line: a slow serial line spreads them out.
std::chrono::microseconds sequence_gap_of_line() {
  struct termios t;
  if (tcgetattr(STDIN_FILENO, &t) != 0) return terminal::KeyDecoder::kSequenceGap;
  return terminal::KeyDecoder::sequence_gap(input_baud(t), bits_per_byte(t));
}

// The terminal's input as the key decoder wants it: every byte as typed,
// none turned into a signal, flow control or another byte (carriage
// return stays apart from line feed, the eighth bit stays).
void set_input_mode() {
  struct termios t;
  if (tcgetattr(STDIN_FILENO, &t) != 0) return;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON | IXOFF);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &t);
}

}  // namespace

struct CursesTerminal::Impl {
  SCREEN* term = nullptr;
  bool active = false;
  bool utf8 = false;
  bool colours = false;
  bool bright_colours = false;  // 16 colours: bright foregrounds without bold
  bool alternate_screen = false;
  Screen last;  // the model as last shown
  std::array<Cell, kRows * kCols> drawn{};
  bool drawn_valid = false;  // false: the next show draws every cell
  int tones_seen = 0;
  bool too_small = false;
  bool modes_set = false;  // modes_at_start() written: modes_at_end() is due
  int cursor_shape = -1;   // -1 unknown, 0 normal, 1 half block
  std::string set_shape;
  std::string reset_shape;
  std::map<int, short> pairs;  // fg * 8 + bg -> colour pair
  int next_pair = 1;
  std::unique_ptr<terminal::TerminalInput> input;
  terminal::KeyDecoder decoder;
  std::deque<terminal::TerminalInput::Chunk> chunks;
  FdWatches watches;
  std::vector<pollfd> watched;  // the fds of `watches` in a wait, kept between waits
  struct sigaction old_resize = {};
  sigset_t wake_signals;  // the end and resize signals, taken only in the key wait

  void install_resize_signal();
  void restore_resize_signal();
  void take_new_size();
  void set_numeric_keypad();
  void ensure_size();
  void on_resize();
  void draw_notice();
  void redraw_all();
  void draw(const Screen& screen);
  void draw_cell(int r, int c, Cell cell);
  void style(uint8_t attr, attr_t& a, short& pair);
  void set_cursor_shape(bool half_block);
  std::string shell_output(bool below_all) const;
  void wait_for_input(std::optional<std::chrono::milliseconds> timeout);
};

// The resize signal is ours, not curses': keys are not read through
// curses, which would notice a resize there.
void CursesTerminal::Impl::install_resize_signal() {
  struct sigaction sa = {};
  sa.sa_handler = note_resize;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  sigaction(SIGWINCH, &sa, &old_resize);
}

void CursesTerminal::Impl::restore_resize_signal() { sigaction(SIGWINCH, &old_resize, nullptr); }

void CursesTerminal::Impl::take_new_size() {
  g_resized = 0;
  struct winsize ws = {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    resizeterm(ws.ws_row, ws.ws_col);
  }
}

// In numeric mode the keypad sends the characters printed on it. The Linux
// console's description has no sequence for it; the console takes the
// vt100 one.
void CursesTerminal::Impl::set_numeric_keypad() {
  std::string numeric = capability("rmkx");
  if (numeric.empty() && term_name().starts_with("linux")) numeric = "\033>";
  if (!numeric.empty()) putp(numeric.c_str());
}

// Many terminals open at 80x24: ask for 80x25 with the window-size request,
// give the terminal a moment to answer, then show the notice if it did not.
// Keys typed meanwhile wait in the input.
void CursesTerminal::Impl::ensure_size() {
  if (LINES < kRows || COLS < kCols) {
    doupdate();
    write_all("\033[8;25;80t");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while ((LINES < kRows || COLS < kCols) && std::chrono::steady_clock::now() < deadline) {
      ::poll(nullptr, 0, 50);  // the resize signal cuts it short
      if (g_resized) take_new_size();
    }
  }
  too_small = LINES < kRows || COLS < kCols;
  if (too_small) draw_notice();
}

void CursesTerminal::Impl::on_resize() {
  too_small = LINES < kRows || COLS < kCols;
  if (too_small) {
    draw_notice();
  } else {
    // Also when it was large enough before: the terminal may have lost or
    // moved what it showed.
    redraw_all();
  }
}

// Keys typed while it is up are refused with the warning tone: the
// operator cannot see what they would do.
void CursesTerminal::Impl::draw_notice() {
  werase(stdscr);
  char size[80];
  std::snprintf(size, sizeof size, "This window has %d columns and %d rows.", COLS, LINES);
  const char* notice[] = {"This program needs a window of 80 columns and 25 rows.", size,
                          "Please make the window larger (xterm: xterm -geometry 80x25).",
                          "Keys typed meanwhile are refused."};
  for (int i = 0; i < 4 && i < LINES; ++i) mvwaddnstr(stdscr, i, 0, notice[i], COLS);
  wmove(stdscr, 0, 0);
  wnoutrefresh(stdscr);
  doupdate();
  drawn_valid = false;
}

void CursesTerminal::Impl::redraw_all() {
  werase(stdscr);
  clearok(curscr, TRUE);
  drawn_valid = false;
  draw(last);
}

void CursesTerminal::Impl::style(uint8_t attr, attr_t& a, short& pair) {
  int fg = attr & 15, bg = (attr >> 4) & 7;
  a = (attr & 128) ? A_BLINK : A_NORMAL;
  pair = 0;
  // Normal and reverse video use the terminal's own colours, so they look
  // right whatever its colour scheme.
  if (fg == 7 && bg == 0) return;
  if (fg == 0 && bg == 7) {
    a |= A_REVERSE;
    return;
  }
  if (!colours) {
    if (bg != 0) a |= A_REVERSE;
    if (fg >= 8) a |= A_BOLD;
    return;
  }
  if (fg >= 8 && !bright_colours) a |= A_BOLD;
  int key = fg * 8 + bg;
  auto it = pairs.find(key);
  if (it != pairs.end()) {
    pair = it->second;
    return;
  }
  if (next_pair >= COLOR_PAIRS || next_pair > 32767) return;
  short f = static_cast<short>(kPcToCurses[fg & 7] + (fg >= 8 && bright_colours ? 8 : 0));
  if (init_pair(static_cast<short>(next_pair), f, kPcToCurses[bg]) != OK) return;
  pair = static_cast<short>(next_pair++);
  pairs.emplace(key, pair);
}

void CursesTerminal::Impl::draw_cell(int r, int c, Cell cell) {
  attr_t a;
  short pair;
  style(cell.attr, a, pair);
  if (utf8) {
    wchar_t w[2] = {static_cast<wchar_t>(terminal::cp437_unicode(cell.ch)), 0};
    cchar_t cc;
    setcchar(&cc, w, a, pair, nullptr);
    mvwadd_wch(stdscr, r, c, &cc);
  } else {
    chtype ch = static_cast<unsigned char>(terminal::cp437_ascii(cell.ch));
    mvwaddch(stdscr, r, c, ch | a | COLOR_PAIR(pair));
  }
}

void CursesTerminal::Impl::draw(const Screen& screen) {
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const Cell& cell = screen.at(r + 1, c + 1);
      Cell& old = drawn[r * kCols + c];
      if (drawn_valid && old == cell) continue;
      draw_cell(r, c, cell);
      old = cell;
    }
  }
  drawn_valid = true;
  wmove(stdscr, screen.cursor_row() - 1, screen.cursor_col() - 1);
  wnoutrefresh(stdscr);
  doupdate();
  set_cursor_shape(screen.half_block_cursor());
}

// The PC cursor is a blinking underline, a half block while the line
// editor inserts. With the cursor-style sequence: underline and block;
// without it: normal and very visible.
void CursesTerminal::Impl::set_cursor_shape(bool half_block) {
  int shape = half_block ? 1 : 0;
  if (shape == cursor_shape) return;
  cursor_shape = shape;
  if (!set_shape.empty()) {
    const char* s = tparm(set_shape.c_str(), half_block ? 1 : 3, 0, 0, 0, 0, 0, 0, 0, 0);
    if (valid_cap(s)) write_all(s);
  } else {
    curs_set(half_block ? 2 : 1);
    doupdate();
  }
}

// What finish() writes after curses has left the terminal. With an
// alternate screen the shell's own screen is back, and the last screen is
// written onto it. Without one, the terminal still shows the last screen,
// drawn at the top left: only the cursor goes to the prompt's row, so the
// screen is not there twice.
std::string CursesTerminal::Impl::shell_output(bool below_all) const {
  const ShellScreen s = shell_screen(last, utf8, below_all);
  std::string out;
  if (!alternate_screen && !too_small) {
    const std::string cup = capability("cup");
    const int row = std::min(s.prompt_row, LINES);
    const char* move = tparm(cup.c_str(), row - 1, 0, 0, 0, 0, 0, 0, 0, 0);
    if (valid_cap(move)) out = move;
    if (s.prompt_row > LINES) out += "\n";
    return out;
  }
  if (!alternate_screen) out = capability("clear");  // the notice is shown: replace it
  out += s.rows;
  if (s.line_end) {
    out += "\n";
  } else if (!s.rows.empty()) {
    out += "\r";
    const std::string up = capability("cuu1");
    for (int i = 0; i < s.rows_up; ++i) out += up;
  }
  return out;
}

CursesTerminal::CursesTerminal() : impl_(std::make_unique<Impl>()) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw std::runtime_error("this program needs a terminal on standard input and output");
  }
  // The character set of the user's locale, and nothing else of it: numbers
  // are read and written with a decimal point whatever the locale says, and
  // LC_NUMERIC stays "C", which the rig library's thread also switches to
  // (and back) around its calls without being safe for another name.
  std::setlocale(LC_CTYPE, "");
  Impl& m = *impl_;
  m.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  check_terminal_type();
  terminal::KeyDecoder::Options keys;
  keys.linux_console = term_name().starts_with("linux");
  keys.ascii_locale = std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0;
  keys.sequence_gap = sequence_gap_of_line();
  m.decoder = terminal::KeyDecoder(keys);
  sigemptyset(&m.wake_signals);
  sigaddset(&m.wake_signals, SIGWINCH);
  for (const int* sig = end_signals_begin(); sig != end_signals_end(); ++sig)
    sigaddset(&m.wake_signals, *sig);
  g_resized = 0;
  // Installed before curses starts, so curses leaves these signals to us.
  install_end_signal_handlers();
  m.install_resize_signal();
  m.term = newterm(nullptr, stdout, stdin);
  if (m.term == nullptr) {
    restore_end_signal_handlers();
    m.restore_resize_signal();
    throw std::runtime_error(unusable_terminal_message(term_name()));
  }
  set_term(m.term);
  m.active = true;
  try {
    raw();  // Ctrl-C arrives as code 3, not as a signal
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    // Curses would hold back drawing while keys wait to be read; they are
    // read by another thread here, and the screen must be up to date.
    typeahead(-1);
    set_input_mode();
    def_prog_mode();
    idlok(stdscr, TRUE);  // lets curses scroll instead of redrawing rows 1-24
    if (has_colors()) {
      start_color();
      use_default_colors();  // pair 0: the terminal's own colours
      m.colours = true;
      m.bright_colours = COLORS >= 16;
    }
    std::string ss = capability("Ss");
    std::string se = capability("Se");
    if (!ss.empty() && !se.empty()) {
      m.set_shape = ss;
      m.reset_shape = se;
    }
    m.alternate_screen = !capability("smcup").empty();
    curs_set(1);
    doupdate();
    write_all(terminal::modes_at_start());
    m.modes_set = true;
    m.set_numeric_keypad();
    m.input = std::make_unique<terminal::TerminalInput>(STDIN_FILENO);
    werase(stdscr);
    m.ensure_size();
  } catch (...) {
    finish();
    throw;
  }
}

CursesTerminal::~CursesTerminal() { finish(); }

void CursesTerminal::show(const Screen& screen) {
  Impl& m = *impl_;
  m.last = screen;
  if (!m.active) return;
  int new_tones = screen.tones() - m.tones_seen;
  m.tones_seen = screen.tones();
  if (!m.too_small) m.draw(screen);
  // Each bell and warning tone is one terminal bell; a burst is capped so a
  // runaway loop cannot flood the line.
  for (int i = 0; i < new_tones && i < 8; ++i) beep();
}

Key CursesTerminal::next_key() {
  Impl& m = *impl_;
  for (;;) {
    if (end_requested() || !m.active) raise_normal_end();
    if (g_resized) {
      m.take_new_size();
      m.on_resize();
    }
    const auto now = m.input->take(m.chunks);
    for (const terminal::TerminalInput::Chunk& c : m.chunks) m.decoder.feed(c.bytes, c.when);
    m.chunks.clear();
    m.decoder.expire(now);
    // Keys typed blind while the notice is up are refused: one tone for the
    // keys of one read, so a paste does not ring for each.
    bool refused = false;
    while (std::optional<Key> key = m.decoder.next()) {
      if (!m.too_small) return *key;
      refused = true;
    }
    if (refused) beep();
    if (m.input->ended()) {  // the terminal went away
      note_hangup();
      raise_normal_end();
    }
    // Without held-back bytes the wait has no end but a key, a watched fd
    // or a signal: an idle program sleeps.
    std::optional<std::chrono::milliseconds> wait;
    if (std::optional<terminal::KeyDecoder::Clock::time_point> d = m.decoder.deadline()) {
      wait = std::max(std::chrono::ceil<std::chrono::milliseconds>(*d - now),
                      std::chrono::milliseconds(1));
    }
    m.wait_for_input(wait);
  }
}

bool CursesTerminal::watch(int fd, std::function<void()> on_ready) {
  impl_->watches.set(fd, std::move(on_ready));
  return true;
}

void CursesTerminal::unwatch(int fd) { impl_->watches.erase(fd); }

// Waits for the input and the watched fds, then makes the calls of those
// that are readable. One that hung up or was closed is dropped: it would
// wake every wait from now on. The end and resize signals are blocked from
// the look at their flags to the wait, which takes them with the mask of
// before: one that comes in between still wakes the wait. Everywhere else
// they arrive as ever, so an open or a write that waits sees EINTR.
void CursesTerminal::Impl::wait_for_input(std::optional<std::chrono::milliseconds> timeout) {
  watched.clear();
  for (const int fd : watches.fds()) watched.push_back({fd, POLLIN, 0});
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &wake_signals, &before);
  if (!end_requested() && !g_resized) input->wait(timeout, watched, &before);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  // A watch that an earlier call stopped is passed over.
  for (const pollfd& p : watched) {
    if ((p.revents & POLLIN) != 0) {
      watches.call(p.fd);
    } else if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      watches.erase(p.fd);
    }
  }
}

void CursesTerminal::finish() {
  Impl& m = *impl_;
  if (!m.active) return;
  m.active = false;
  if (m.input) m.input->stop();
  if (!m.reset_shape.empty() && m.cursor_shape >= 0) {
    doupdate();
    write_all(m.reset_shape);
  }
  endwin();
  // After an end signal the prompt goes below every row used, wherever the
  // cursor was, as after a stop.
  write_all(m.shell_output(end_requested()));
  delscreen(m.term);  // writes the numeric keypad's sequence once more
  m.term = nullptr;
  std::fflush(stdout);  // where curses wrote it
  if (m.modes_set) write_all(terminal::modes_at_end());
  m.modes_set = false;
  restore_end_signal_handlers();
  m.restore_resize_signal();
  // Keys typed ahead of the end are not for the shell.
  tcflush(STDIN_FILENO, TCIFLUSH);
}

CursesTerminal::ShellScreen CursesTerminal::shell_screen(const Screen& screen, bool utf8,
                                                         bool below_all) {
  int last_used = 0;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      if (!blank(screen.at(r, c).ch)) last_used = r;
    }
  }
  ShellScreen s;
  s.prompt_row = screen.cursor_col() == 1 ? screen.cursor_row() : screen.cursor_row() + 1;
  if (below_all) s.prompt_row = std::max(s.prompt_row, last_used + 1);
  const int rows = std::max(last_used, s.prompt_row - 1);
  for (int r = 1; r <= rows; ++r) {
    if (r > 1) s.rows += '\n';
    int end = kCols;
    while (end > 0 && blank(screen.at(r, end).ch)) --end;
    for (int c = 1; c <= end; ++c) {
      uint8_t ch = screen.at(r, c).ch;
      if (blank(ch)) {
        s.rows += ' ';
      } else if (utf8) {
        s.rows += terminal::cp437_utf8(ch);
      } else {
        s.rows += terminal::cp437_ascii(ch);
      }
    }
  }
  if (rows == 0) return s;
  s.line_end = s.prompt_row == rows + 1;
  if (!s.line_end) s.rows_up = rows - s.prompt_row;
  return s;
}

std::string CursesTerminal::unknown_terminal_message(const std::string& term) {
  if (term.empty())
    return "TERM is not set: set it to the type of this terminal (for example xterm-256color)";
  return "no terminal description is installed for the terminal type \"" + term +
         "\": install the package ncurses-term, or set TERM to a type that is installed (for "
         "example xterm-256color)";
}

std::string CursesTerminal::unusable_terminal_message(const std::string& term) {
  return "cannot use the terminal type \"" + term +
         "\": this program needs a terminal that can move its cursor; set TERM to the type of "
         "this terminal (for example xterm)";
}

}  // namespace console
