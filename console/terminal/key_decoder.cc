#include "console/terminal/key_decoder.h"

#include <algorithm>
#include <cwchar>

#include "console/terminal/glyphs.h"

namespace console::terminal {
namespace {

using Code = Key::Code;

constexpr uint8_t kEsc = 27;

// A sequence longer than this is no key: it is taken as one unknown key
// rather than waited on.
constexpr std::size_t kLongestSequence = 32;

bool is_parameter(uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool is_intermediate(uint8_t b) { return b >= 0x20 && b <= 0x2F; }
bool is_final(uint8_t b) { return b >= 0x40 && b <= 0x7E; }

Key other() { return Key::of(Code::kOther); }

// The key of an ASCII byte other than ESC.
Key ascii_key(uint8_t b) {
  if (b == 127) return Key::character(8);  // DEL: the Backspace key of most terminals
  return Key::character(b);
}

// ESC [ n ~ (vt220, xterm, screen, rxvt, the Linux console).
Key tilde_key(int n) {
  switch (n) {
    case 1:  // Find on the vt220; Home on the Linux console and screen
    case 7:  // rxvt
      return Key::of(Code::kHome);
    case 4:  // Select on the vt220; End on the Linux console and screen
    case 8:  // rxvt
      return Key::of(Code::kEnd);
    case 2:
      return Key::of(Code::kInsert);
    case 3:
      return Key::of(Code::kDelete);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return Key::function(n - 10);  // rxvt and old xterm F1-F5; xterm F5
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return Key::function(n - 11);  // F6-F10
    default:
      return other();
  }
}

// The letter of ESC [ letter and ESC O letter that both forms share.
std::optional<Key> cursor_letter(uint8_t f) {
  switch (f) {
    case 'A':
      return Key::of(Code::kUp);
    case 'B':
      return Key::of(Code::kDown);
    case 'C':
      return Key::of(Code::kRight);
    case 'D':
      return Key::of(Code::kLeft);
    case 'H':
      return Key::of(Code::kHome);
    case 'F':
      return Key::of(Code::kEnd);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return Key::function(f - 'P' + 1);  // PF1-PF4: F1-F4 of xterm, screen, vt100
    default:
      return std::nullopt;
  }
}

// ESC O letter: cursor keys in application mode, F1-F4, and the keypad in
// application mode (vt100, xterm, rxvt, screen, the Linux console).
Key ss3_key(uint8_t f, bool linux_console) {
  if (std::optional<Key> k = cursor_letter(f)) return *k;
  if (f >= 'p' && f <= 'y') return Key::character(static_cast<uint8_t>('0' + (f - 'p')));
  switch (f) {
    case 'M':
      return Key::character(13);  // keypad Enter
    case 'I':
      return Key::character(9);  // keypad Tab
    case ' ':
      return Key::character(' ');  // keypad space
    case 'X':
      return Key::character('=');
    case 'j':
      return Key::character('*');
    case 'k':
      return Key::character('+');
    case 'l':
      return Key::character(linux_console ? '+' : ',');
    case 'm':
      return Key::character('-');
    case 'n':
      return Key::character('.');
    case 'o':
      return Key::character('/');
    case 'c':
      return Key::of(Code::kCtrlRight);  // rxvt
    case 'd':
      return Key::of(Code::kCtrlLeft);  // rxvt
    default:
      return other();
  }
}

// A key with xterm's modifier number (1 none, 2 Shift, 3 Alt, 5 Ctrl, ...):
// Ctrl gives the Ctrl keys the editor knows, and every other modified key
// is one without a character.
Key modified(Key base, int modifier) {
  if (modifier <= 1) return base;
  if (modifier == 5) {
    switch (base.code) {
      case Code::kHome:
        return Key::of(Code::kCtrlHome);
      case Code::kEnd:
        return Key::of(Code::kCtrlEnd);
      case Code::kLeft:
        return Key::of(Code::kCtrlLeft);
      case Code::kRight:
        return Key::of(Code::kCtrlRight);
      default:
        break;
    }
  }
  return other();
}

// The key of a character code `c` with xterm's modifier number `m` (1 +
// Shift 1, Alt 2, Ctrl 4, Meta or Super 8, ...; the kitty protocol adds
// Caps Lock 64 and Num Lock 128, which change no key here), as
// modifyOtherKeys (ESC [27;m;c~) and the kitty protocol (ESC [c;mu) send
// it.
Key character_with_modifiers(int c, int m) {
  if (c < 0) return other();
  const int mods = m <= 1 ? 0 : (m - 1) & ~(64 | 128);
  constexpr int kShift = 1, kCtrl = 4;
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (mods == 0) {
    if (c < 128) return ascii_key(static_cast<uint8_t>(c));
    return typed_character(static_cast<char32_t>(c));
  }
  if (mods == kShift) {
    if (letter) return Key::character(static_cast<uint8_t>(c & ~0x20));
    if (c > 32 && c < 127) return Key::character(static_cast<uint8_t>(c));  // already shifted
    return other();
  }
  if ((mods & ~kShift) == kCtrl && (letter || (c >= '@' && c <= '_')))
    return Key::character(static_cast<uint8_t>(c & 0x1F));
  return other();
}

// The numbers of a parameter string ("1;5"); an empty one is -1 (the
// default). False when it holds anything but digits and semicolons, or
// more numbers than a key sequence has.
bool parameters(std::string_view text, int (&values)[3], int& count) {
  count = 0;
  if (text.empty()) return true;
  int value = -1;
  for (std::size_t i = 0;; ++i) {
    if (i == text.size() || text[i] == ';') {
      if (count == 3) return false;
      values[count++] = value;
      if (i == text.size()) return true;
      value = -1;
    } else if (text[i] >= '0' && text[i] <= '9') {
      value = value < 0 ? 0 : value;
      if (value < 10'000'000) value = value * 10 + (text[i] - '0');
    } else {
      return false;
    }
  }
}

}  // namespace

Key typed_character(char32_t u) {
  const int code = cp437_from_unicode(u);
  if (code < 32 || code == 127) return Key::of(Code::kNoGlyph);
  return Key::character(static_cast<uint8_t>(code));
}

std::chrono::microseconds KeyDecoder::sequence_gap(long baud, int bits_per_byte) {
  const std::chrono::microseconds floor = kSequenceGap;
  if (baud <= 0) return floor;
  const std::chrono::microseconds three_bytes{3LL * bits_per_byte * 1'000'000 / baud};
  return std::max(floor, three_bytes);
}

void KeyDecoder::feed(std::string_view bytes, Clock::time_point when) {
  if (!held_.empty() && when - held_at_ >= options_.sequence_gap) decode(true);
  held_.append(bytes);
  held_at_ = when;
  decode(false);
}

std::optional<KeyDecoder::Clock::time_point> KeyDecoder::deadline() const {
  if (held_.empty()) return std::nullopt;
  return held_at_ + options_.sequence_gap;
}

void KeyDecoder::expire(Clock::time_point now) {
  if (!held_.empty() && now >= held_at_ + options_.sequence_gap) decode(true);
}

std::optional<Key> KeyDecoder::next() {
  if (keys_.empty()) return std::nullopt;
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::decode(bool complete) {
  std::size_t at = 0;
  while (at < held_.size()) {
    const uint8_t b = static_cast<uint8_t>(held_[at]);
    std::size_t used = 1;
    if (b == kEsc) {
      used = escape(at, complete);
    } else if (b >= 0x80) {
      used = multibyte(at, complete);
    } else {
      keys_.push_back(ascii_key(b));
    }
    if (used == 0) break;  // the rest may go on in the next read
    at += used;
  }
  held_.erase(0, at);
}

std::size_t KeyDecoder::escape(std::size_t at, bool complete) {
  const std::string_view s = std::string_view(held_).substr(at);
  auto byte = [&](std::size_t i) { return static_cast<uint8_t>(s[i]); };
  const Key esc = Key::character(kEsc);
  if (s.size() < 2) {
    if (!complete) return 0;
    keys_.push_back(esc);
    return 1;
  }
  const uint8_t intro = byte(1);
  if (intro != '[' && intro != 'O') {
    // ESC and a key that starts no sequence: Esc, then that key.
    keys_.push_back(esc);
    return 1;
  }
  const bool csi = intro == '[';

  // The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
  if (csi && s.size() >= 3 && byte(2) == '[') {
    if (s.size() < 4) {
      if (!complete) return 0;
      keys_.push_back(other());
      return 3;
    }
    const uint8_t f = byte(3);
    if (f >= 'A' && f <= 'E') {
      keys_.push_back(Key::function(f - 'A' + 1));
      return 4;
    }
    keys_.push_back(other());
    return is_final(f) ? 4 : 3;
  }

  std::size_t j = 2;
  while (j < s.size() && j < kLongestSequence && is_parameter(byte(j))) ++j;
  const std::size_t params_end = j;
  bool intermediates = false;
  // rxvt ends Shift-modified keys with "$", which is no intermediate here.
  while (csi && j < s.size() && j < kLongestSequence && is_intermediate(byte(j)) &&
         byte(j) != '$') {
    ++j;
    intermediates = true;
  }
  if (j >= kLongestSequence) {
    keys_.push_back(other());
    return j;
  }
  if (j == s.size()) {
    if (!complete) return 0;
    // ESC [ or ESC O and nothing after it: Esc and that letter typed; a
    // sequence cut short after its parameters is an unknown key.
    keys_.push_back(j == 2 ? esc : other());
    return j == 2 ? 1 : j;
  }
  const uint8_t f = byte(j);
  const bool ends = is_final(f) || (csi && f == '$') || (!csi && f == ' ' && j == 2);
  if (!ends) {
    // Broken off by a byte that no sequence holds (a control code, ESC):
    // as above, and that byte is decoded on its own.
    keys_.push_back(j == 2 ? esc : other());
    return j == 2 ? 1 : j;
  }
  keys_.push_back(sequence_key(csi, s.substr(2, params_end - 2), intermediates, f));
  return j + 1;
}

Key KeyDecoder::sequence_key(bool csi, std::string_view params, bool intermediates,
                             uint8_t final) const {
  int values[3] = {-1, -1, -1};
  int count = 0;
  if (intermediates || !parameters(params, values, count)) return other();
  // A character with modifiers: ESC [27;m;c~ and ESC [c;mu (ESC [cu).
  if (csi && final == '~' && count == 3 && values[0] == 27)
    return character_with_modifiers(values[2], values[1]);
  if (csi && final == 'u' && count >= 1 && count <= 2)
    return character_with_modifiers(values[0], count == 2 ? values[1] : 1);
  if (csi && (final == '~' || final == '^' || final == '$' || final == '@')) {
    if (count == 0 || values[0] < 0) return other();
    int modifier = 1;
    if (final == '~') {
      if (count > 2) return other();
      if (count == 2) modifier = values[1];
    } else {
      if (count > 1) return other();
      modifier = final == '^' ? 5 : final == '$' ? 2 : 6;  // rxvt: Ctrl, Shift, both
    }
    return modified(tilde_key(values[0]), modifier);
  }
  // ESC [ 1 ; 5 H (xterm), ESC [ 5 H and ESC O 5 H (older xterm).
  int modifier = 1;
  if (count == 1) {
    modifier = values[0];
  } else if (count == 2) {
    if (values[0] > 1) return other();
    modifier = values[1];
  } else if (count > 2) {
    return other();
  }
  if (!csi) return modified(ss3_key(final, options_.linux_console), modifier);
  std::optional<Key> base = cursor_letter(final);
  return base ? modified(*base, modifier) : other();
}

namespace {

// The length of the UTF-8 character at the start of `s`, and the
// character: 0 when it is not valid UTF-8 (an overlong form, a surrogate,
// beyond U+10FFFF, a stray continuation byte), -1 when `s` ends inside a
// character that may still be valid.
int utf8_character(std::string_view s, char32_t& u) {
  const auto b = [&](std::size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t lead = b(0);
  int n = 0;
  char32_t min = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2, u = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3, u = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4, u = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  for (int i = 1; i < n; ++i) {
    if (static_cast<std::size_t>(i) >= s.size()) return -1;
    if ((b(i) & 0xC0) != 0x80) return 0;
    u = (u << 6) | (b(i) & 0x3F);
  }
  if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::size_t KeyDecoder::multibyte(std::size_t at, bool complete) {
  const std::string_view s = std::string_view(held_).substr(at);
  if (options_.ascii_locale) {
    char32_t u = 0;
    const int n = utf8_character(s, u);
    if (n < 0 && !complete) return 0;
    if (n > 0) {
      keys_.push_back(typed_character(u));
      return static_cast<std::size_t>(n);
    }
  }
  std::mbstate_t state{};
  wchar_t wc = 0;
  locale_t previous = static_cast<locale_t>(0);
  if (options_.locale != static_cast<locale_t>(0)) previous = uselocale(options_.locale);
  const std::size_t n = std::mbrtowc(&wc, s.data(), s.size(), &state);
  if (options_.locale != static_cast<locale_t>(0)) uselocale(previous);
  if (n == static_cast<std::size_t>(-2) && !complete) return 0;
  if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2) || n == 0) {
    // Not a character of the locale: the Latin-1 character that an 8-bit
    // terminal sends with this byte.
    keys_.push_back(typed_character(static_cast<uint8_t>(s[0])));
    return 1;
  }
  keys_.push_back(typed_character(static_cast<char32_t>(wc)));
  return n;
}

}  // namespace console::terminal
