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
#include <unistd.h>

#include <array>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <stdexcept>

#include "console/end_signal.h"
#include "console/errors.h"
#include "console/terminal/glyphs.h"

namespace console {
namespace {

constexpr int kRows = Screen::kRows;
constexpr int kCols = Screen::kCols;

// How long a key read waits before it looks at the signal flag again.
constexpr int kPollMs = 200;
// ESC alone is taken as the Esc key after this long without a following byte.
constexpr int kEscDelayMs = 25;

// PC colour numbers (blue 1, green 2, cyan 3, red 4, ...) in curses order.
constexpr short kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Key codes for the control-key sequences bound here when the terminal
// description lacks them; far above the codes ncurses hands out itself.
constexpr int kOwnKeyBase = 0x7000;

bool valid_cap(const char* s) { return s != nullptr && s != reinterpret_cast<char*>(-1); }

void write_all(const char* s) {
  std::size_t n = std::strlen(s);
  while (n > 0) {
    ssize_t w = ::write(STDOUT_FILENO, s, n);
    if (w <= 0) return;
    s += w;
    n -= static_cast<std::size_t>(w);
  }
}

bool blank(uint8_t ch) { return ch == ' ' || ch == 0 || ch == 255; }

}  // namespace

struct CursesTerminal::Impl {
  SCREEN* term = nullptr;
  bool active = false;
  bool utf8 = false;
  bool colours = false;
  bool bright_colours = false;  // 16 colours: bright foregrounds without bold
  Screen last;                  // the model as last shown
  std::array<Cell, kRows * kCols> drawn{};
  bool drawn_valid = false;  // false: the next show draws every cell
  int tones_seen = 0;
  bool too_small = false;
  int cursor_shape = -1;  // -1 unknown, 0 normal, 1 half block
  const char* set_shape = nullptr;
  const char* reset_shape = nullptr;
  std::map<int, Key> bound_keys;  // extended key codes
  std::map<int, short> pairs;     // fg * 8 + bg -> colour pair
  int next_pair = 1;
  std::deque<Key> pending;  // keys read while waiting for a resize

  void install_signals();
  void restore_signals();
  void bind_keys();
  void ensure_size();
  void on_resize();
  void draw_notice();
  void redraw_all();
  void draw(const Screen& screen);
  void draw_cell(int r, int c, Cell cell);
  void style(uint8_t attr, attr_t& a, short& pair);
  void set_cursor_shape(bool half_block);
  std::optional<Key> translate(int r, wint_t wch);
  Key escape_or_sequence();
};

// SIGHUP, SIGTERM and SIGINT end the program at the next key read, or at
// once when it waits for a file.
void CursesTerminal::Impl::install_signals() { install_end_signal_handlers(); }

void CursesTerminal::Impl::restore_signals() { restore_end_signal_handlers(); }

// Ctrl-Home/End/Left/Right have no standard terminfo names; take the
// extended ones when the description has them, and bind the xterm and rxvt
// sequences when nothing else claims them.
void CursesTerminal::Impl::bind_keys() {
  struct Named {
    const char* cap;
    Key::Code code;
    const char* xterm;
    const char* rxvt;
  };
  const Named named[] = {
      {"kHOM5", Key::Code::kCtrlHome, "\033[1;5H", "\033[7^"},
      {"kEND5", Key::Code::kCtrlEnd, "\033[1;5F", "\033[8^"},
      {"kLFT5", Key::Code::kCtrlLeft, "\033[1;5D", "\033Od"},
      {"kRIT5", Key::Code::kCtrlRight, "\033[1;5C", "\033Oc"},
  };
  int own = kOwnKeyBase;
  for (const Named& n : named) {
    const char* s = tigetstr(n.cap);
    if (valid_cap(s)) {
      int code = key_defined(s);
      if (code > 0) bound_keys.emplace(code, Key::of(n.code));
    }
    for (const char* seq : {n.xterm, n.rxvt}) {
      int code = key_defined(seq);
      if (code > 0) {
        bound_keys.emplace(code, Key::of(n.code));
      } else if (code == 0 && define_key(seq, own) == OK) {
        bound_keys.emplace(own++, Key::of(n.code));
      }
    }
  }
}

// Many terminals open at 80x24: ask for 80x25 with the window-size request,
// give the terminal a moment to answer, then show the notice if it did not.
void CursesTerminal::Impl::ensure_size() {
  if (LINES < kRows || COLS < kCols) {
    doupdate();
    write_all("\033[8;25;80t");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    wtimeout(stdscr, 50);
    while ((LINES < kRows || COLS < kCols) && std::chrono::steady_clock::now() < deadline) {
      wint_t wch = 0;
      int r = wget_wch(stdscr, &wch);
      if (r == ERR || (r == KEY_CODE_YES && wch == KEY_RESIZE)) continue;
      if (std::optional<Key> k = translate(r, wch)) pending.push_back(*k);
    }
    wtimeout(stdscr, kPollMs);
  }
  too_small = LINES < kRows || COLS < kCols;
  if (too_small) {
    pending.clear();  // typed blind
    draw_notice();
  }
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

void CursesTerminal::Impl::draw_notice() {
  werase(stdscr);
  char size[80];
  std::snprintf(size, sizeof size, "This window has %d columns and %d rows.", COLS, LINES);
  const char* lines[] = {"This program needs a window of 80 columns and 25 rows.", size,
                         "Please make the window larger."};
  for (int i = 0; i < 3 && i < LINES; ++i) mvwaddnstr(stdscr, i, 0, lines[i], COLS);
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
  if (set_shape != nullptr) {
    const char* s = tparm(set_shape, half_block ? 1 : 3, 0, 0, 0, 0, 0, 0, 0, 0);
    if (valid_cap(s)) write_all(s);
  } else {
    curs_set(half_block ? 2 : 1);
    doupdate();
  }
}

// ESC that ncurses could not match to a key: a lone ESC is the Esc key; ESC
// with the rest of an unknown control sequence ("ESC [", parameters, a
// final byte) right behind it is one key without a character, so its bytes
// do not arrive as typed characters. ESC followed at once by anything else
// (ESC and a command letter typed quickly) is the Esc key and that key.
Key CursesTerminal::Impl::escape_or_sequence() {
  wtimeout(stdscr, 0);
  wint_t next = 0;
  int r = wget_wch(stdscr, &next);
  Key key = Key::character(27);
  if (r == OK && next == '[') {
    for (;;) {
      r = wget_wch(stdscr, &next);
      if (r != OK || (next >= 0x40 && next <= 0x7E)) break;  // final byte
    }
    key = Key::of(Key::Code::kOther);
  } else if (r == KEY_CODE_YES) {
    ungetch(static_cast<int>(next));
  } else if (r == OK) {
    unget_wch(static_cast<wchar_t>(next));
  }
  wtimeout(stdscr, kPollMs);
  return key;
}

std::optional<Key> CursesTerminal::Impl::translate(int r, wint_t wch) {
  if (r == OK) {
    switch (wch) {
      case 27:
        return escape_or_sequence();
      case 8:
      case 127:
        return Key::character(8);
      case 10:
      case 13:
        return Key::character(13);
      default:
        break;
    }
    if (wch < 128) return Key::character(static_cast<uint8_t>(wch));
    if (utf8) {
      int code = terminal::cp437_from_unicode(static_cast<char32_t>(wch));
      if (code >= 0) return Key::character(static_cast<uint8_t>(code));
      return Key::of(Key::Code::kOther);
    }
    if (wch < 256) return Key::character(static_cast<uint8_t>(wch));
    return Key::of(Key::Code::kOther);
  }
  if (r != KEY_CODE_YES) return std::nullopt;
  int code = static_cast<int>(wch);
  if (code >= KEY_F(1) && code <= KEY_F(10)) return Key::function(code - KEY_F0);
  switch (code) {
    case KEY_UP:
      return Key::of(Key::Code::kUp);
    case KEY_DOWN:
      return Key::of(Key::Code::kDown);
    case KEY_LEFT:
      return Key::of(Key::Code::kLeft);
    case KEY_RIGHT:
      return Key::of(Key::Code::kRight);
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND:
      return Key::of(Key::Code::kHome);
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT:
      return Key::of(Key::Code::kEnd);
    case KEY_IC:
      return Key::of(Key::Code::kInsert);
    case KEY_DC:
      return Key::of(Key::Code::kDelete);
    case KEY_BACKSPACE:
      return Key::character(8);
    case KEY_ENTER:
      return Key::character(13);
    case KEY_BREAK:
      return Key::of(Key::Code::kBreak);
    default:
      break;
  }
  auto it = bound_keys.find(code);
  if (it != bound_keys.end()) return it->second;
  return Key::of(Key::Code::kOther);
}

CursesTerminal::CursesTerminal() : impl_(std::make_unique<Impl>()) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw std::runtime_error("this program needs a terminal on standard input and output");
  }
  std::setlocale(LC_ALL, "");
  impl_->utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  // Installed before curses starts, so curses leaves these signals to us.
  impl_->install_signals();
  impl_->term = newterm(nullptr, stdout, stdin);
  if (impl_->term == nullptr) {
    impl_->restore_signals();
    const char* t = std::getenv("TERM");
    throw std::runtime_error(std::string("cannot use the terminal type \"") + (t ? t : "") + "\"");
  }
  set_term(impl_->term);
  impl_->active = true;
  raw();  // Ctrl-C arrives as code 3, not as a signal
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  idlok(stdscr, TRUE);  // lets curses scroll instead of redrawing rows 1-24
  set_escdelay(kEscDelayMs);
  wtimeout(stdscr, kPollMs);
  if (has_colors()) {
    start_color();
    use_default_colors();  // pair 0: the terminal's own colours
    impl_->colours = true;
    impl_->bright_colours = COLORS >= 16;
  }
  const char* ss = tigetstr("Ss");
  const char* se = tigetstr("Se");
  if (valid_cap(ss) && valid_cap(se)) {
    impl_->set_shape = ss;
    impl_->reset_shape = se;
  }
  curs_set(1);
  impl_->bind_keys();
  werase(stdscr);
  impl_->ensure_size();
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
    if (!m.pending.empty() && !m.too_small) {
      Key k = m.pending.front();
      m.pending.pop_front();
      return k;
    }
    wint_t wch = 0;
    int r = wget_wch(stdscr, &wch);
    if (r == ERR) {
      // A timeout, a signal, or the terminal gone (hangup without SIGHUP).
      struct pollfd p = {STDIN_FILENO, POLLIN, 0};
      if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
        raise_normal_end();
      }
      continue;
    }
    if (r == KEY_CODE_YES && wch == KEY_RESIZE) {
      m.on_resize();
      continue;
    }
    std::optional<Key> k = m.translate(r, wch);
    // Keys typed blind while the notice is up are dropped.
    if (k && !m.too_small) return *k;
  }
}

void CursesTerminal::finish() {
  Impl& m = *impl_;
  if (!m.active) return;
  m.active = false;
  if (m.reset_shape != nullptr && m.cursor_shape >= 0) {
    doupdate();
    write_all(m.reset_shape);
  }
  endwin();
  delscreen(m.term);
  m.term = nullptr;
  m.restore_signals();
  std::string rows = final_rows(m.last, m.utf8);
  std::fwrite(rows.data(), 1, rows.size(), stdout);
  std::fflush(stdout);
}

std::string CursesTerminal::final_rows(const Screen& screen, bool utf8) {
  std::string out;
  int last_row = 0;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      if (!blank(screen.at(r, c).ch)) last_row = r;
    }
  }
  for (int r = 1; r <= last_row; ++r) {
    int end = kCols;
    while (end > 0 && blank(screen.at(r, end).ch)) --end;
    for (int c = 1; c <= end; ++c) {
      uint8_t ch = screen.at(r, c).ch;
      if (blank(ch)) {
        out += ' ';
      } else if (utf8) {
        out += terminal::cp437_utf8(ch);
      } else {
        out += terminal::cp437_ascii(ch);
      }
    }
    out += '\n';
  }
  return out;
}

}  // namespace console
