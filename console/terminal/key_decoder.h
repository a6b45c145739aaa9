// Turns the bytes a terminal sends into keys.
//
// Terminals send a key without a character as an escape sequence: ESC "["
// parameters and a final byte (CSI), or ESC "O" and a letter (SS3). Which
// sequence stands for which key differs between terminals (xterm,
// screen/tmux, rxvt, the Linux console, vt100/vt220) and between the
// keypad's numeric and application modes, and the terminal description
// often lists only some of them. So the decoder knows every common
// encoding itself, whatever TERM says:
//
//   - arrows, Home, End, Ins, Del and F1 to F10 in their CSI, SS3, "~",
//     rxvt and Linux console forms, Ctrl-Home/End/Left/Right in the xterm
//     (ESC [1;5H) and rxvt (ESC [7^, ESC Od) forms;
//   - keypad keys in application mode give the characters printed on them
//     (ESC Op to ESC Oy are 0 to 9, ESC OM is Enter, and so on);
//   - any other complete sequence is one key without a character, never
//     Esc followed by its letters.
//
//   - keys with modifiers in the forms of xterm's modifyOtherKeys
//     (ESC [27;m;c~) and of the kitty keyboard protocol (ESC [c;mu), with
//     c the character's code and m xterm's modifier number: the character
//     unmodified, the capital with Shift and a letter, the control code
//     with Ctrl and a letter (Ctrl-C breaks as code 3 does); any other
//     modified key is one without a character.
//
// Esc typed by hand is told from a sequence by time: a sequence arrives as
// one burst, so bytes that come more than the sequence gap after the bytes
// before them never continue a sequence. Esc and a letter typed by hand
// are therefore the Esc key and that letter, while a function key over a
// local line or ssh, written by the terminal in one go, stays one key.
//
// Characters beyond ASCII are decoded by the locale (UTF-8, Latin-1, ...)
// and stored as their code page 437 code; one that code page 437 lacks is
// a key of its own kind (Key::Code::kNoGlyph). A byte the locale cannot
// decode is a key of its own: taken as the Latin-1 character it is in
// 8-bit terminals, as its code page 437 code where code page 437 has that
// character, else as a key without a glyph. The keys after it arrive as
// typed. A locale that decodes no byte beyond ASCII (C, POSIX) says
// nothing of the terminal's encoding: there a character that is valid
// UTF-8 is read as UTF-8, as most terminals today send it.
//
// Carriage return is Enter (13); line feed stays Ctrl-J (10); DEL (127)
// is Backspace (8), as is 8 itself.
#pragma once

#include <locale.h>

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/keyboard.h"

namespace console::terminal {

class KeyDecoder {
 public:
  using Clock = std::chrono::steady_clock;

  // Bytes that arrive this soon after the bytes before them may continue
  // an escape sequence or a multibyte character begun there. Terminals
  // write a key's bytes in one go (a serial line at 9600 baud sends one
  // every millisecond); keys typed by hand are tens of milliseconds apart.
  static constexpr std::chrono::milliseconds kSequenceGap{5};

  // The gap for a line of `baud` bits a second and `bits_per_byte` bits
  // a character (start, data, parity and stop bits): three characters'
  // time on the line, and never less than kSequenceGap. A line speed of 0
  // (not known) gives kSequenceGap.
  static std::chrono::microseconds sequence_gap(long baud, int bits_per_byte);

  struct Options {
    // The Linux console: its application keypad sends ESC Ol for "+",
    // where vt100 and xterm send it for the keypad's ",".
    bool linux_console = false;
    // The locale that decodes characters beyond ASCII; (locale_t)0: the
    // locale of the calling thread.
    locale_t locale = static_cast<locale_t>(0);
    // That locale decodes no byte beyond ASCII (C, POSIX): characters that
    // are valid UTF-8 are read as UTF-8.
    bool ascii_locale = false;
    // See sequence_gap().
    Clock::duration sequence_gap = kSequenceGap;
  };

  KeyDecoder() : KeyDecoder(Options{}) {}
  explicit KeyDecoder(Options options) : options_(options) {}

  // The bytes of one read from the terminal, arrived at `when`.
  void feed(std::string_view bytes, Clock::time_point when);

  // When bytes are held back because more may follow (a lone ESC, the
  // start of a sequence or of a multibyte character): the time after which
  // expire() takes them as they stand.
  std::optional<Clock::time_point> deadline() const;

  // Takes held-back bytes as typed keys once their deadline has passed
  // (nothing happens before it).
  void expire(Clock::time_point now);

  // The next decoded key, if any.
  std::optional<Key> next();

 private:
  // Decodes held_ as far as it goes; with `complete`, nothing more will
  // follow, so unfinished bytes are taken as they stand.
  void decode(bool complete);
  // Decodes an escape sequence at held_[at]; returns the bytes it used, or
  // 0 when it needs more bytes to tell.
  std::size_t escape(std::size_t at, bool complete);
  // Decodes a character beyond ASCII at held_[at]; returns the bytes it
  // used, or 0 when it needs more bytes to tell.
  std::size_t multibyte(std::size_t at, bool complete);
  Key sequence_key(bool csi, std::string_view params, bool intermediates, uint8_t final) const;

  Options options_;
  std::string held_;           // bytes not yet decoded
  Clock::time_point held_at_;  // arrival of the last of them
  std::deque<Key> keys_;
};

// The key that a character typed in the terminal stands for: its code page
// 437 code, or a key without a glyph (Key::Code::kNoGlyph) when code page
// 437 has no such character (or has it only as the glyph of a control
// code, which a typed character must not act as).
Key typed_character(char32_t u);

}  // namespace console::terminal
