/*
 * Checks value input at two levels. A table feeds lines straight to parse_values(), and the
 * fixture tests type keys ahead and then compare both the returned value and the rows left on the
 * screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/testing/fakes.h"

namespace console {
namespace {

using T = ValueType;

struct ParseCase {
  const char* line;
  std::vector<ValueType> types;
  ValueParse result;
  std::vector<std::string> values;  // integers and reals as printed by describe()
};

// The leading letter shows the type, so an integer 7 and a real 7 do not compare equal. Reals
// print with six decimals, hence r7.000000.
std::string describe(const Value& v) {
  switch (v.type) {
    case T::kInteger:
      return "i" + std::to_string(v.integer);
    case T::kReal:
      return "r" + std::to_string(v.real);
    case T::kText:
      return "t[" + v.text + "]";
  }
  return "?";
}

TEST(ParseValuesTest, Answers) {
  const ValueParse ok = ValueParse::kOk, redo = ValueParse::kRedo, overflow = ValueParse::kOverflow;
  // The rows cover the edges: halves round away from zero (2.5 to 3, -2.5 to -3), -32768 still
  // fits while 40000 overflows, an empty answer is 0 or an empty text, and a comma splits a text
  // unless it is quoted.
  const ParseCase cases[] = {
      {"7", {T::kReal}, ok, {"r7.000000"}},
      {"1,2", {T::kReal}, redo, {}},
      {"12A", {T::kReal}, redo, {}},
      {"1 0", {T::kInteger}, ok, {"i10"}},
      {"&H1F", {T::kInteger}, ok, {"i31"}},
      {"&O17", {T::kInteger}, ok, {"i15"}},
      {"  -2.5  ", {T::kInteger}, ok, {"i-3"}},
      {"2.5", {T::kInteger}, ok, {"i3"}},
      {"40000", {T::kInteger}, overflow, {}},
      {"-32768", {T::kInteger}, ok, {"i-32768"}},
      {"1E39", {T::kReal}, overflow, {}},
      {"", {T::kReal}, ok, {"r0.000000"}},
      {"", {T::kText}, ok, {"t[]"}},
      {"\"A, B \"", {T::kText}, ok, {"t[A, B ]"}},
      {"\"A, B", {T::kText}, ok, {"t[A, B]"}},
      {"A, B", {T::kText}, redo, {}},
      {"\"AB\" C", {T::kText}, redo, {}},
      {"\"AB\"  ", {T::kText}, ok, {"t[AB]"}},
      {" \t 20M  ", {T::kText}, ok, {"t[20M]"}},
      {"-1", {T::kText}, ok, {"t[-1]"}},
      {"1, 2", {T::kInteger, T::kInteger}, ok, {"i1", "i2"}},
      {"W1AW ,599", {T::kText, T::kInteger}, ok, {"t[W1AW]", "i599"}},
      {"\"X\" ,\"Y\"", {T::kText, T::kText}, ok, {"t[X]", "t[Y]"}},
      {"1", {T::kInteger, T::kInteger}, redo, {}},
      {"1 ; 2", {T::kInteger, T::kInteger}, redo, {}},
      {"5 ,", {T::kInteger}, redo, {}},
  };
  for (const ParseCase& c : cases) {
    std::vector<Value> values;
    ValueParse result = parse_values(c.line, c.types, values);
    EXPECT_EQ(result, c.result) << "answer [" << c.line << "]";
    // Values are compared only after a good parse, because a rejected line may leave some of them
    // filled in.
    if (result != ValueParse::kOk || c.result != ValueParse::kOk) continue;
    std::vector<std::string> got;
    for (const Value& v : values) got.push_back(describe(v));
    EXPECT_EQ(got, c.values) << "answer [" << c.line << "]";
  }
}

// Fills the text to the full width of the screen, so a comparison also proves that the rest of the
// row is blank.
std::string pad(std::string s) {
  s.resize(Screen::kCols, ' ');
  return s;
}

struct ValueInputTest : ::testing::Test, testing::ScriptedKeyboard {};

TEST_F(ValueInputTest, WrongAnswerAsksAgainOnTheNextRow) {
  screen.set_cursor(3, 1);
  // Three answers typed ahead, one for each prompt: the first has a value too many, the second a
  // stray letter, and the third reads as 10. Two prompts with their messages take rows 3 to 6, the
  // last prompt row 7, and the cursor ends on row 8.
  keys.type("1,2\r12A\r1 0\r");
  EXPECT_EQ(input_integer(keyboard, screen, " Enter the value:"), 10);
  EXPECT_EQ(screen.row_text(3), pad(" Enter the value:1,2"));
  EXPECT_EQ(screen.row_text(4), pad("?Redo from start"));
  EXPECT_EQ(screen.row_text(5), pad(" Enter the value:12A"));
  EXPECT_EQ(screen.row_text(6), pad("?Redo from start"));
  EXPECT_EQ(screen.row_text(7), pad(" Enter the value:1 0"));
  EXPECT_EQ(screen.cursor_row(), 8);
  EXPECT_EQ(screen.cursor_col(), 1);
}

TEST_F(ValueInputTest, OverflowComesBeforeTheRedo) {
  screen.set_cursor(18, 1);
  // 99999 is past the largest 16-bit integer, 32767, so the first answer overflows.
  keys.type("99999\r42\r");
  EXPECT_EQ(input_integer(keyboard, screen, "EDIT WHAT ENTRY NUMBER? ", true), 42);
  // The prompt has a question mark of its own, and the flag adds another.
  EXPECT_EQ(screen.row_text(18), pad("EDIT WHAT ENTRY NUMBER? ? 99999"));
  EXPECT_EQ(screen.row_text(19), pad("Overflow"));
  EXPECT_EQ(screen.row_text(20), pad("?Redo from start"));
  EXPECT_EQ(screen.row_text(21), pad("EDIT WHAT ENTRY NUMBER? ? 42"));
  EXPECT_EQ(screen.cursor_row(), 22);
}

TEST_F(ValueInputTest, PromptWrapsWithoutFitCheck) {
  // Columns 70 to 80 have room for 11 characters, "ENTER NEW B"; the other four start the next
  // row. The screen moves up by one, so what began on row 23 is looked for on row 22.
  screen.set_cursor(23, 70);
  keys.type("20\r");
  EXPECT_EQ(input_text(keyboard, screen, "ENTER NEW BAND:"), "20");
  // The prompt runs over column 80 and scrolls; the answer and its line end follow.
  EXPECT_EQ(screen.row_text(22), pad(std::string(69, ' ') + "ENTER NEW B"));
  EXPECT_EQ(screen.row_text(23), pad("AND:20"));
  EXPECT_EQ(screen.cursor_row(), 24);
  EXPECT_EQ(screen.cursor_col(), 1);
}

TEST_F(ValueInputTest, TextAnswers) {
  // The blanks around the quotes are dropped, and the quoted comma does not end the value.
  keys.type("  \"10, 15M\"  \r");
  EXPECT_EQ(input_text(keyboard, screen, "BAND:"), "10, 15M");
  keys.type("\r");
  EXPECT_EQ(input_text(keyboard, screen, "NAME:"), "");
  keys.type(".5\r");
  EXPECT_FLOAT_EQ(input_real(keyboard, screen, "R:"), 0.5f);
}

TEST_F(ValueInputTest, LineInputKeepsTheLineAsTyped) {
  screen.set_cursor(10, 1);
  keys.type("  ARRL DX, \"CW\"  \r");
  EXPECT_EQ(input_line(keyboard, screen, ""), "  ARRL DX, \"CW\"  ");
  // The two trailing blanks that were typed cannot be told from the padding here; the returned
  // string above is what shows they were kept.
  EXPECT_EQ(screen.row_text(10), pad("  ARRL DX, \"CW\""));
  EXPECT_EQ(screen.cursor_row(), 11);
  EXPECT_EQ(screen.cursor_col(), 1);
}

}  // namespace
}  // namespace console
