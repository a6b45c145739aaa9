#include "console/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

// A watched fd readable between two keys of a line being typed: its call
// writes elsewhere on the screen, moving the cursor and changing the colour
// pair and cursor shape as it likes; the screen is shown right after it,
// and the line goes on where it stood, in its own colours, with no key
// added, lost or changed.
TEST_F(KeyboardTest, WatchedCallBetweenKeysIsShownAndLeavesTheLineAlone) {
  screen.set_cursor(3, 7);
  int calls = 0;
  Keyboard::Watch rig = keyboard.watch(5, [&] {
    ++calls;
    screen.set_cursor(16, 41);
    screen.reverse_video();
    screen.set_half_block_cursor(true);
    screen.write("RIG " + std::to_string(calls));
  });
  ASSERT_TRUE(rig.active());
  // What the terminal shows before it waits on: checked by a second call.
  std::string shown_row16;
  std::pair<int, int> shown_cursor;
  Keyboard::Watch probe = keyboard.watch(6, [&] {
    shown_row16 = display.last_shown().row_text(16).substr(40, 5);
    shown_cursor = {display.last_shown().cursor_row(), display.last_shown().cursor_col()};
  });
  keys.type("AB").ready(5).ready(6).type("C").ready(5).type("\r");
  EXPECT_EQ(keyboard.read_line(), "ABC");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(shown_row16, "RIG 1");
  EXPECT_EQ(shown_cursor, std::make_pair(3, 9));  // after "AB", not after "RIG 1"
  EXPECT_EQ(screen.row_text(3).substr(6, 4), "ABC ");
  EXPECT_EQ(screen.row_attributes(3), std::string(80, static_cast<char>(kNormalVideo)));
  EXPECT_EQ(screen.row_text(16).substr(40, 5), "RIG 2");
  EXPECT_EQ(screen.at(16, 41).attr, kReverseVideo);
  EXPECT_FALSE(screen.half_block_cursor());
  EXPECT_EQ(screen.foreground(), 7);
  EXPECT_EQ(screen.background(), 0);
}

// The watch lasts as long as its Watch, moved or not; a call for an fd no
// longer watched is not made.
TEST_F(KeyboardTest, WatchEndsWithItsWatch) {
  int calls = 0;
  {
    Keyboard::Watch outer;
    {
      Keyboard::Watch inner = keyboard.watch(5, [&] { ++calls; });
      outer = std::move(inner);
    }
    EXPECT_EQ(keys.watched(), std::vector<int>{5});
    keys.ready(5).type("A");
    EXPECT_EQ(keyboard.read_key(), 'A');
  }
  EXPECT_TRUE(keys.watched().empty());
  keys.ready(5).type("B");
  EXPECT_EQ(keyboard.read_key(), 'B');
  EXPECT_EQ(calls, 1);
}

// A key source that cannot watch delivers its keys as before; the watch
// says it is not active and its call is never made.
TEST(KeyboardWatch, SourceThatCannotWatchOnlyDeliversKeys) {
  struct PlainKeys : KeySource {
    Key next_key() override { return Key::character('K'); }
  } keys;
  Screen screen;
  testing::RecordingDisplay display;
  Keyboard keyboard(keys, screen, display);
  bool called = false;
  const Keyboard::Watch watch = keyboard.watch(5, [&] { called = true; });
  EXPECT_FALSE(watch.active());
  EXPECT_EQ(keyboard.read_key(), 'K');
  EXPECT_FALSE(called);
}

// A call that ends the program ends the key wait; the end report is
// written where the program stood, not where the call left the cursor.
TEST_F(KeyboardTest, CallThatEndsTheProgramLeavesTheCursorWhereItWas) {
  screen.set_cursor(3, 7);
  const Keyboard::Watch watch = keyboard.watch(5, [&] {
    screen.set_cursor(16, 1);
    screen.reverse_video();
    raise_error(Error::kDeviceFault);
  });
  keys.ready(5).type("A");
  EXPECT_EQ(testing::error_of([&] { keyboard.read_key(); }), Error::kDeviceFault);
  EXPECT_EQ(screen.cursor_row(), 3);
  EXPECT_EQ(screen.cursor_col(), 7);
  EXPECT_EQ(screen.attribute(), kNormalVideo);
  EXPECT_EQ(keyboard.read_key(), 'A');  // the key after it is still there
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
