// The glyphs of the PC character set (code page 437): every code 0-255 has
// one, control codes included, so a written code 1 shows as a smiling face
// and code 27 as a left arrow. The terminal shows them as Unicode in a UTF-8
// locale and as plain ASCII stand-ins elsewhere.
#pragma once

#include <cstdint>
#include <string>

namespace console::terminal {

// The Unicode code point of the glyph of `code` (0 and 255 are blanks).
char32_t cp437_unicode(uint8_t code);

// The glyph of `code` encoded in UTF-8.
std::string cp437_utf8(uint8_t code);

// A printable ASCII character that stands for the glyph of `code` on a
// terminal without Unicode: the code itself for 32-126, the base letter for
// accented ones, '|', '-', '+' for box drawing, '#' for blocks.
char cp437_ascii(uint8_t code);

// The code whose glyph is `u`, or -1 when the PC character set has none;
// used to take typed non-ASCII characters.
int cp437_from_unicode(char32_t u);

}  // namespace console::terminal
