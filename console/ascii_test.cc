/*
 * Checks upper-casing and the stripping of padding bytes, the latter from a table whose rows each
 * go through both trimmed and trimmed_end.
 */
#include "console/ascii.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace console {
namespace {

using namespace std::string_view_literals;

// Bytes above 0x7F, here 0x82 and 0xE9, must come back unchanged.
TEST(AsciiTest, UpperCaseOfTheLettersAlone) {
  EXPECT_EQ(ascii_upper("k2ab/p \x82\xe9"sv), "K2AB/P \x82\xe9");
}

// Each rule strips its padding bytes at the ends and keeps those inside.
TEST(AsciiTest, TrimmedStripsThePaddingAtTheEndsAlone) {
  // Texts holding NUL bytes need the sv suffix, since a view made from a plain literal stops at
  // the first NUL.
  struct Case {
    std::string_view text, padding, both, end;
  } cases[] = {
      {"  HM20.DAT  ", " ", "HM20.DAT", "  HM20.DAT"},
      {"   ", " ", "", ""},
      {"", " ", "", ""},
      {"A B", " ", "A B", "A B"},
      {"\t K1ABC\r", " \t\r", "K1ABC", "\t K1ABC"},
      {"\tK1ABC\r", " ", "\tK1ABC\r", "\tK1ABC\r"},
      {"AB \0\0"sv, "\0"sv, "AB ", "AB "},
      {"\0A\0B\0"sv, "\0"sv, "A\0B"sv, "\0A\0B"sv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(trimmed(c.text, c.padding), c.both);
    EXPECT_EQ(trimmed_end(c.text, c.padding), c.end);
  }
  EXPECT_EQ(trimmed("  N2OPR "), "N2OPR");
}

}  // namespace
}  // namespace console
