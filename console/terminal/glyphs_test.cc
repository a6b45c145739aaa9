/*
 * Checks the glyph functions against an outside source, fixed samples and each other. Codes
 * 128-255 are compared with the C library's converter; where that is missing the test is skipped,
 * and the literal samples are then the only check on the UTF-8 output.
 */
#include "console/terminal/glyphs.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace console::terminal {
namespace {

// The C library's own IBM437 table is an independent source for the codes
// 128-255 (it maps 0-31 and 127 to control characters, not glyphs).
std::string iconv_cp437_to_utf8(uint8_t code) {
  iconv_t cd = iconv_open("UTF-8", "IBM437");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  char in[1] = {static_cast<char>(code)};
  char out[8] = {};
  // iconv advances these pointers, so outp ends up just past the text: code 130 gives the bytes C3
  // A9 and leaves outp at out + 2.
  char* inp = in;
  char* outp = out;
  size_t inleft = 1, outleft = sizeof out;
  size_t r = iconv(cd, &inp, &inleft, &outp, &outleft);
  // Closed before the result is checked, so a failed conversion does not leak the descriptor.
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return "";
  return std::string(out, outp);
}

TEST(Cp437Glyphs, HighHalfMatchesTheSystemTable) {
  // Without a converter the helper returns an empty string, and all 128 comparisons would fail.
  if (iconv_cp437_to_utf8(0x80).empty()) GTEST_SKIP() << "no IBM437 converter";
  for (int c = 128; c < 256; ++c) {
    EXPECT_EQ(cp437_utf8(static_cast<uint8_t>(c)), iconv_cp437_to_utf8(static_cast<uint8_t>(c)))
        << "code " << c;
  }
}

TEST(Cp437Glyphs, ControlCodesShowTheirGlyphs) {
  struct Case {
    int code;
    const char* utf8;
  };
  const Case cases[] = {
      {1, "\u263A"},  {2, "\u263B"},   {3, "\u2665"},  {7, "\u2022"},  {8, "\u25D8"},
      {9, "\u25CB"},  {10, "\u25D9"},  {12, "\u2640"}, {13, "\u266A"}, {16, "\u25BA"},
      {17, "\u25C4"}, {25, "\u2193"},  {27, "\u2190"}, {28, "\u221F"}, {29, "\u2194"},
      {31, "\u25BC"}, {127, "\u2302"}, {0, " "},       {65, "A"},      {219, "\u2588"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437_utf8(static_cast<uint8_t>(c.code)), c.utf8) << "code " << c.code;
  }
}

TEST(Cp437Glyphs, AsciiStandInsArePrintable) {
  for (int c = 0; c < 256; ++c) {
    char a = cp437_ascii(static_cast<uint8_t>(c));
    EXPECT_TRUE(a >= 32 && a < 127) << "code " << c;
    if (c >= 32 && c < 127) {
      EXPECT_EQ(a, c);
    }
  }
  EXPECT_EQ(cp437_ascii(130), 'e');  // e acute
  EXPECT_EQ(cp437_ascii(196), '-');  // horizontal line
  EXPECT_EQ(cp437_ascii(179), '|');  // vertical line
  EXPECT_EQ(cp437_ascii(219), '#');  // full block
}

TEST(Cp437Glyphs, TypedUnicodeMapsBackToItsCode) {
  // Starts at 1 because code 0 shares its blank with 32: U+0020 maps back to 32, never to 0.
  for (int c = 1; c < 256; ++c) {
    EXPECT_EQ(cp437_from_unicode(cp437_unicode(static_cast<uint8_t>(c))), c) << "code " << c;
  }
  EXPECT_EQ(cp437_from_unicode(U' '), 32);
  EXPECT_EQ(cp437_from_unicode(U'\u20AC'), -1);  // euro sign: not in the set
}

}  // namespace
}  // namespace console::terminal
