// Keys, function-key strings and the one-key read.
#include "console/keyboard.h"

#include <algorithm>
#include <utility>

#include "console/errors.h"
#include "console/screen.h"

namespace console {

// Turns what a key source reports into keys and character codes, and lets other work run while a
// key is awaited. Both one-key reads go through next(), which serves characters left in pending_
// before it shows the screen and waits on the source. A function key with a string fills pending_,
// so one press can answer several reads. Watches go the other way: the source calls back during
// its wait, and the Watch handle returned by Keyboard::watch() ends the registration when
// destroyed.
std::string key_name(const Key& key) {
  switch (key.code) {
    case Key::Code::kChar:
      return "Char " + std::to_string(key.ch);
    case Key::Code::kFunction:
      return "F" + std::to_string(key.number);
    case Key::Code::kUp:
      return "Up";
    case Key::Code::kDown:
      return "Down";
    case Key::Code::kLeft:
      return "Left";
    case Key::Code::kRight:
      return "Right";
    case Key::Code::kHome:
      return "Home";
    case Key::Code::kEnd:
      return "End";
    case Key::Code::kInsert:
      return "Ins";
    case Key::Code::kDelete:
      return "Del";
    case Key::Code::kCtrlHome:
      return "C-Home";
    case Key::Code::kCtrlEnd:
      return "C-End";
    case Key::Code::kCtrlLeft:
      return "C-Left";
    case Key::Code::kCtrlRight:
      return "C-Right";
    case Key::Code::kBreak:
      return "Break";
    case Key::Code::kOther:
      return "Other";
    case Key::Code::kNoGlyph:
      return "No glyph";
  }
  return "?";
}

Keyboard::Keyboard(KeySource& source, Screen& screen, Display& display)
    : source_(source), screen_(screen), display_(display) {}

void Keyboard::define_function_key(int n, std::string_view text) {
  if (n < 1 || n > 10) raise_error(Error::kIllegalFunctionCall);
  // Keys count from 1 and the array from 0, so F10 is keys_[9]. A 20-character text keeps its
  // first 15; a shorter one is stored whole.
  keys_[n - 1] = std::string(text.substr(0, kFunctionKeyLength));
  // The key line is off: its row is blanked, the cursor stays.
  for (int col = 1; col <= Screen::kCols; ++col) screen_.put_cell(Screen::kRows, col, ' ');
}

const std::string& Keyboard::function_key(int n) const {
  if (n < 1 || n > 10) raise_error(Error::kIllegalFunctionCall);
  return keys_[n - 1];
}

Key Keyboard::next() {
  if (!pending_.empty()) {
    // A waiting break drops the rest of the expansion, and control falls through to the source,
    // which then delivers the break itself.
    if (source_.break_waiting()) {
      pending_.clear();
    } else {
      uint8_t c = pending_.front();
      pending_.pop_front();
      return Key::character(c);
    }
  }
  // Reached only when no expansion is pending, so the characters of a function-key string are
  // handed out without a redraw between them.
  display_.show(screen_);
  Key key = source_.next_key();
  switch (key.code) {
    case Key::Code::kBreak:
      pending_.clear();
      return key;
    case Key::Code::kFunction: {
      if (key.number < 1 || key.number > 10) return Key::of(Key::Code::kOther);
      const std::string& s = keys_[key.number - 1];
      if (s.empty()) return key;  // an empty string leaves the bare key
      // The empty check above makes begin() + 1 valid. With "RUN" on the key, this call returns R
      // and the next two calls take U and N from pending_.
      pending_.assign(s.begin() + 1, s.end());
      return Key::character(static_cast<uint8_t>(s[0]));
    }
    default:
      return key;
  }
}

uint8_t Keyboard::read_key() {
  Key key = next();
  switch (key.code) {
    case Key::Code::kChar:
      return key.ch;
    case Key::Code::kBreak:
      return 3;
    default:
      // An empty function key arrives here as kFunction, so it reads as 0 just like an arrow key.
      return 0;
  }
}

uint8_t Keyboard::read_text_key() {
  for (;;) {
    const Key key = next();
    switch (key.code) {
      case Key::Code::kChar:
        return key.ch;
      case Key::Code::kBreak:
        return 3;
      case Key::Code::kNoGlyph:
        screen_.sound_tone();
        // Leaves only the switch; the loop then calls next(), whose show() comes before the wait,
        // so the tone sounds before another key is needed.
        break;
      default:
        return 0;
    }
  }
}

void FdWatches::set(int fd, std::function<void()> call) {
  // Keeps at most one entry per fd, which call() relies on when it stops at the first match. A
  // replaced watch moves to the end of the order.
  erase(fd);
  watches_.emplace_back(fd, std::move(call));
}

void FdWatches::erase(int fd) {
  std::erase_if(watches_, [fd](const auto& w) { return w.first == fd; });
}

bool FdWatches::call(int fd) {
  const auto watch =
      std::find_if(watches_.begin(), watches_.end(), [fd](const auto& w) { return w.first == fd; });
  if (watch == watches_.end()) return false;
  // A copy: the call may stop or replace its own watch.
  const std::function<void()> call = watch->second;
  call();
  return true;
}

std::vector<int> FdWatches::fds() const {
  std::vector<int> fds;
  for (const auto& w : watches_) fds.push_back(w.first);
  return fds;
}

// The moved-from handle is left with a null source, so its destructor does not unwatch the fd that
// now belongs to this one.
Keyboard::Watch::Watch(Watch&& other) noexcept
    : source_(std::exchange(other.source_, nullptr)), fd_(std::exchange(other.fd_, -1)) {}

Keyboard::Watch& Keyboard::Watch::operator=(Watch&& other) noexcept {
  if (this != &other) {
    end();
    source_ = std::exchange(other.source_, nullptr);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Keyboard::Watch::~Watch() { end(); }

void Keyboard::Watch::end() {
  if (source_ != nullptr) source_->unwatch(fd_);
  source_ = nullptr;
  fd_ = -1;
}

Keyboard::Watch Keyboard::watch(int fd, std::function<void()> on_ready) {
  auto run = [this, on_ready = std::move(on_ready)] {
    // Put back even when the call ends the program: its end report is
    // written where the program stood.
    struct Restore {
      Screen& screen;
      const int row = screen.cursor_row(), col = screen.cursor_col();
      const int fg = screen.foreground(), bg = screen.background();
      const bool half_block = screen.half_block_cursor();
      ~Restore() {
        screen.set_cursor(row, col);
        screen.set_colour(fg, bg);
        screen.set_half_block_cursor(half_block);
      }
    };
    {
      // The inner block ends before show(), so the display is drawn with the cursor and colours
      // already put back. If on_ready throws, the destructor still restores them, but show() is
      // skipped.
      Restore restore{screen_};
      on_ready();
    }
    display_.show(screen_);
  };
  // A refused watch yields a default Watch, whose null source makes active() false and end()
  // harmless.
  if (!source_.watch(fd, std::move(run))) return Watch();
  return Watch(&source_, fd);
}

// Sets the flag and the cursor shape together, so the half-block cursor tells the operator that
// insert is on.
void Keyboard::set_insert(bool on) {
  insert_ = on;
  screen_.set_half_block_cursor(on);
}

}  // namespace console
