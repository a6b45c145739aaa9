#include "console/keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "console/errors.h"
#include "console/screen.h"
#include "console/testing/fakes.h"
#include "console/testing/program_end.h"

namespace console {
namespace {

using Code = Key::Code;

struct KeyboardTest : ::testing::Test, testing::ScriptedKeyboard {
  std::string read_keys(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(keyboard.read_key());
    return s;
  }
};

TEST_F(KeyboardTest, FunctionKeyKeepsFirstFifteenCharacters) {
  keyboard.define_function_key(10, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(keyboard.function_key(10), "ABCDEFGHIJKLMNO");
  keys.press(Key::function(10)).type("Z");
  EXPECT_EQ(read_keys(16), "ABCDEFGHIJKLMNOZ");
}

TEST_F(KeyboardTest, FunctionKeyNumberOutOfRangeIsIllegalFunctionCall) {
  for (int n : {0, 11, -1}) {
    EXPECT_EQ(testing::error_of([&] { keyboard.define_function_key(n, "X"); }),
              Error::kIllegalFunctionCall)
        << "key " << n;
  }
}

TEST_F(KeyboardTest, KeysWithoutCharacterCodeGiveZero) {
  keyboard.define_function_key(1, "Q");
  keys.press(Key::function(9))  // never defined
      .press(Key::of(Code::kUp))
      .press(Key::of(Code::kDelete))
      .press(Key::of(Code::kOther))
      .press(Key::function(1))
      .type("\r\x1b");
  EXPECT_EQ(read_keys(7), std::string("\0\0\0\0Q\r\x1b", 7));
}

TEST_F(KeyboardTest, PendingExpansionComesBeforeTheNextKey) {
  keyboard.define_function_key(2, "\x1bU");
  keys.press(Key::function(2)).type("X").press(Key::function(2));
  EXPECT_EQ(read_keys(5), "\x1bUX\x1bU");
}

TEST_F(KeyboardTest, BreakOnOneKeyReadGivesThreeAndDropsTheExpansion) {
  keyboard.define_function_key(1, "ABC");
  keys.press(Key::function(1)).press(Key::of(Code::kBreak)).type("Z");
  EXPECT_EQ(read_keys(3), "A\x03Z");
}

TEST_F(KeyboardTest, ScreenShownOnlyBeforeWaitingOnTheKeys) {
  keyboard.define_function_key(1, "AB");
  keys.press(Key::function(1)).type("C");
  EXPECT_EQ(read_keys(3), "ABC");
  EXPECT_EQ(display.shows(), 2);  // before F1 and before C, not before B
}

TEST_F(KeyboardTest, DefiningAKeyBlanksRow25AndKeepsTheCursor) {
  screen.set_cursor(24, 1);
  screen.write(std::string(79, 'y'));
  screen.set_cursor(25, 1);
  screen.write(std::string(79, 'x'));
  screen.put_cell(25, 80, 'x');
  Screen before = screen;
  screen.reverse_video();
  screen.set_cursor(3, 7);
  keyboard.define_function_key(5, "\x1bN");
  EXPECT_EQ(screen.row_text(25), std::string(80, ' '));
  EXPECT_EQ(screen.row_attributes(25), std::string(80, static_cast<char>(kReverseVideo)));
  EXPECT_EQ(screen.row_text(24), before.row_text(24));  // nothing scrolled
  EXPECT_EQ(screen.cursor_row(), 3);
  EXPECT_EQ(screen.cursor_col(), 7);
}

TEST(ScriptedKeysTest, RunsDryWithKeysExhausted) {
  testing::ScriptedKeys keys;
  keys.type("A").press(Key::of(Code::kBreak));
  EXPECT_EQ(keys.next_key(), Key::character('A'));
  EXPECT_TRUE(keys.break_waiting());
  EXPECT_EQ(keys.next_key(), Key::of(Code::kBreak));
  EXPECT_TRUE(keys.empty());
  EXPECT_THROW(keys.next_key(), testing::KeysExhausted);
}

}  // namespace
}  // namespace console
