/*
 * Runs Keyboard::read_line on scripted keys and checks the returned text against what the edit
 * leaves on the screen: rows, cursor, warning tones and insert state. Steps go through push() into
 * the key source, read_line takes them one by one, and the edited line echoes into the Screen that
 * the test then reads. A script with no Enter runs dry and throws KeysExhausted, which lets a test
 * look at a line still being edited. Table tests build a new ScriptedKeyboard for each case,
 * because pending keys, tones, cursor and insert flag would otherwise carry over.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "console/errors.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/testing/fakes.h"
#include "console/testing/program_end.h"

namespace console {
namespace {

using Code = Key::Code;
using Step = std::variant<std::string, Key>;

const Key kLeft = Key::of(Code::kLeft);
const Key kRight = Key::of(Code::kRight);
const Key kIns = Key::of(Code::kInsert);
const Key kDel = Key::of(Code::kDelete);
const Key kEnd = Key::of(Code::kEnd);
const Key kCtrlEnd = Key::of(Code::kCtrlEnd);
const Key kBreak = Key::of(Code::kBreak);

// Each character of a string step becomes a key of its own, so control codes such as "\x12" can
// sit inside typed text; keys without a character code need a Key step.
void push(testing::ScriptedKeys& keys, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    if (const auto* text = std::get_if<std::string>(&s))
      keys.type(*text);
    else
      keys.press(std::get<Key>(s));
  }
}

std::string pad(std::string s) {
  s.resize(Screen::kCols, ' ');
  return s;
}

// The fixture's keyboard, screen and keys belong together, and successive script() calls in one
// test append to the same queue.
struct LineEditorTest : ::testing::Test, testing::ScriptedKeyboard {
  void script(const std::vector<Step>& steps) { push(keys, steps); }
  void expect_cursor(int row, int col, const std::string& where) {
    EXPECT_EQ(screen.cursor_row(), row) << where;
    EXPECT_EQ(screen.cursor_col(), col) << where;
  }
};

struct EditCase {
  const char* name;
  std::vector<Step> steps;  // Enter follows
  std::string line;
  // How often the warning tone must sound over the whole script; a refused key leaves the text
  // unchanged but is counted here.
  int tones;
};

TEST_F(LineEditorTest, EditingKeys) {
  const std::string full(255, 'x');
  // A new line starts in overwrite mode, so cases that insert press Ins or Ctrl-R first. Tab
  // depends on the cursor's screen column: in "AB", Left, Ins, Tab the cursor is at column 2 and 8
  // - 1 % 8 gives 7 blanks before B. The literal with control codes is split before "B" because B
  // would otherwise be read as another hex digit of \x1c.
  const EditCase cases[] = {
      {"plain", {"HELLO"}, "HELLO", 0},
      {"overwrite", {"ABC", kLeft, kLeft, "X"}, "AXC", 0},
      {"overwrite past the end appends", {"AB", kLeft, "XYZ"}, "AXYZ", 0},
      {"Ins inserts", {"ABC", kLeft, kLeft, kIns, "XY"}, "AXYBC", 0},
      {"Ctrl-R inserts", {"ABC", kLeft, kLeft, "\x12X"}, "AXBC", 0},
      {"Ins twice overwrites", {"ABC", kLeft, kLeft, kIns, kIns, "X"}, "AXC", 0},
      {"backspace", {"ABC", kLeft, "\b"}, "AC", 0},
      {"backspace at the start", {"\b", "A", kLeft, "\b"}, "A", 0},
      {"Del", {"ABC", kLeft, kLeft, kDel}, "AC", 0},
      {"Del at the end", {"ABC", kDel}, "ABC", 0},
      {"arrows stay within the line",
       {"AB", kRight, "C", kLeft, kLeft, kLeft, kLeft, "X"},
       "XBC",
       0},
      {"End", {"ABC", kLeft, kLeft, kEnd, "D"}, "ABCD", 0},
      {"Ctrl-N", {"ABC", kLeft, kLeft, "\x0e", "D"}, "ABCD", 0},
      {"Ctrl-End", {"ABCD", kLeft, kLeft, kCtrlEnd, "X"}, "ABX", 0},
      {"Ctrl-E", {"ABCD", kLeft, kLeft, "\x05", "X"}, "ABX", 0},
      {"Esc", {"ABC", kLeft, "\x1b", "XY"}, "XY", 0},
      {"Tab from column 1", {"A\tB"}, "A       B", 0},
      {"Tab on a tab stop", {"ABCDEFGH\tB"}, "ABCDEFGH        B", 0},
      {"Tab inserts its blanks", {"AB", kLeft, kIns, "\t"}, "A       B", 0},
      {"control codes are characters",
       {"A\x01\x07\x1c"
        "B"},
       "A\x01\x07\x1c"
       "B",
       0},
      {"256th character refused", {full, "y"}, full, 1},
      {"full line refuses an insert", {full, kLeft, kIns, "y"}, full, 1},
      {"full line still overwrites", {full, kLeft, "y"}, full.substr(0, 254) + "y", 0},
      // 254 characters leave the cursor at column 15: one blank fits, one is refused.
      {"Tab at the limit", {full.substr(0, 254), "\t"}, full.substr(0, 254) + " ", 1},
  };
  for (const EditCase& c : cases) {
    testing::ScriptedKeyboard t;
    push(t.keys, c.steps);
    t.keys.type("\r");
    EXPECT_EQ(t.keyboard.read_line(), c.line) << c.name;
    EXPECT_EQ(t.screen.tones(), c.tones) << c.name;
    // Holds for the cases that pressed Ins as well, since Enter switches insert off.
    EXPECT_FALSE(t.keyboard.insert_flag()) << c.name;
    // An empty queue shows that the final Enter ended the line, not an earlier key.
    EXPECT_TRUE(t.keys.empty()) << c.name;
    // Short lines: the screen shows what was typed, nothing more.
    if (c.line.size() < 80) {
      // Comparing the full row also catches characters left behind by a deletion, for example the
      // old C after "ABC" shrinks to "AC".
      EXPECT_EQ(t.screen.row_text(1), pad(c.line)) << c.name;
    }
  }
}

// A refused key gives one tone and leaves text and cursor alone, so the C typed after it still
// lands behind "AB". Home is among them because read_line() is called here without home_to_start,
// and function key 9 because no string was defined for it.
TEST_F(LineEditorTest, RefusedKeysSoundTheWarningTone) {
  const Key refused[] = {Key::of(Code::kHome),  Key::of(Code::kCtrlHome), Key::of(Code::kUp),
                         Key::of(Code::kDown),  Key::of(Code::kCtrlLeft), Key::of(Code::kCtrlRight),
                         Key::of(Code::kOther), Key::function(9),         Key::character(2),
                         Key::character(6),     Key::character(10),       Key::character(11),
                         Key::character(12)};
  for (const Key& key : refused) {
    testing::ScriptedKeyboard t;
    t.keys.type("AB").press(key).type("C\r");
    // The unary + makes the failure message show ch as a number, as most of these codes have no
    // visible character.
    EXPECT_EQ(t.keyboard.read_line(), "ABC")
        << "key " << static_cast<int>(key.code) << "/" << +key.ch;
    EXPECT_EQ(t.screen.tones(), 1) << "key " << static_cast<int>(key.code) << "/" << +key.ch;
    EXPECT_EQ(t.screen.row_text(1), pad("ABC"));
  }
}

// Keys that move the cursor along the line or cut it off end insert mode; deleting and typing keep
// it.
TEST_F(LineEditorTest, InsertFlagAndCursorShape) {
  struct {
    const char* name;
    Key key;
    bool stays_on;
  } cases[] = {
      {"Esc", Key::character(27), false},
      {"End", kEnd, false},
      {"Ctrl-N", Key::character(14), false},
      {"Ctrl-End", kCtrlEnd, false},
      {"Ctrl-E", Key::character(5), false},
      {"left", kLeft, false},
      {"right", kRight, false},
      {"Del", kDel, true},
      {"Backspace", Key::character(8), true},
      {"a character", Key::character('Z'), true},
  };
  for (const auto& c : cases) {
    testing::ScriptedKeyboard t;
    t.keys.type("AB").press(kLeft).press(kIns);
    t.keys.press(c.key);
    // Enter would clear the flag under test, so the script has none and the read stops by running
    // out of keys.
    EXPECT_THROW(t.keyboard.read_line(), testing::KeysExhausted) << c.name;
    EXPECT_EQ(t.keyboard.insert_flag(), c.stays_on) << c.name;
    // The half-block cursor is the visible sign of insert mode and has to agree with the flag.
    EXPECT_EQ(t.screen.half_block_cursor(), c.stays_on) << c.name;
  }
}

TEST_F(LineEditorTest, EnterLeavesTheCursorWhereItIs) {
  screen.set_cursor(7, 10);
  script({"ABCDE", kLeft, kLeft, "\r"});
  EXPECT_EQ(keyboard.read_line(), "ABCDE");
  // Five characters from column 10 put the cursor at 15 and two lefts at 13; Enter neither moves
  // it to the line's end nor starts a new row.
  expect_cursor(7, 13, "after Enter");
}

TEST_F(LineEditorTest, InsertAcrossAWrappedRow) {
  // Ten characters from row 5, column 75: six on row 5, four on row 6; then
  // X inserted before F pushes F over the row end.
  screen.set_cursor(5, 75);
  // Five lefts from the end stop on F, the last cell of row 5. X takes that cell, and the cursor
  // after it belongs to the first cell of row 6.
  script({"ABCDEFGHIJ", kLeft, kLeft, kLeft, kLeft, kLeft, kIns, "X"});
  EXPECT_THROW(keyboard.read_line(), testing::KeysExhausted);
  EXPECT_EQ(screen.row_text(5), pad(std::string(74, ' ') + "ABCDEX"));
  EXPECT_EQ(screen.row_text(6), pad("FGHIJ"));
  expect_cursor(6, 1, "after the insert");
}

TEST_F(LineEditorTest, DeleteAcrossAWrappedRowBlanksTheFreedCell) {
  screen.set_cursor(5, 75);
  script({"ABCDEFGHIJ"});
  for (int i = 0; i < 6; ++i) keys.press(kLeft);
  // Six lefts stop on E. Backspace takes D, Del takes E, and the tail moves up two cells, drawing
  // G and H back onto row 5 and blanking the two cells behind "IJ".
  script({"\b", kDel, kRight, kRight, kRight, "\r"});
  EXPECT_EQ(keyboard.read_line(), "ABCFGHIJ");
  EXPECT_EQ(screen.row_text(5), pad(std::string(74, ' ') + "ABCFGH"));
  EXPECT_EQ(screen.row_text(6), pad("IJ"));
  expect_cursor(6, 1, "three right from F");
}

TEST_F(LineEditorTest, ScrollingMovesTheLineStart) {
  // Six cells remain on row 24. The sixth character, F, already forces the scroll, because the
  // cursor place after it needs a cell too; the line's first row is then 23.
  screen.set_cursor(24, 75);
  script({"ABCDEFGHIJ"});
  EXPECT_THROW(keyboard.read_line(), testing::KeysExhausted);
  EXPECT_EQ(screen.row_text(23), pad(std::string(74, ' ') + "ABCDEF"));
  EXPECT_EQ(screen.row_text(24), pad("GHIJ"));
  expect_cursor(24, 5, "after typing");

  // Esc erases the whole line and goes back to its start, now one row up.
  screen = Screen();
  screen.set_cursor(24, 75);
  // Esc has to blank cells on both rows and return to row 23. Going back to row 24, where the line
  // began, would put Q in the wrong row.
  script({"ABCDEFGHIJ\x1bQ\r"});
  EXPECT_EQ(keyboard.read_line(), "Q");
  EXPECT_EQ(screen.row_text(23), pad(std::string(74, ' ') + "Q"));
  EXPECT_EQ(screen.row_text(24), pad(""));
  expect_cursor(23, 76, "after Esc and Q");
}

TEST_F(LineEditorTest, LineFromRow25GoesOnAtRow24) {
  // Row 25 never scrolls: the wrap from it scrolls rows 1-24 once and the
  // line goes on at row 24. Redrawing the row-25 part must not scroll again.
  screen.set_cursor(23, 1);
  // A marker for counting scrolls: found on row 22 at the end, it has moved up exactly once.
  screen.write("MARK");
  screen.set_cursor(25, 75);
  script({"ABCDEFGHIJ"});
  for (int i = 0; i < 10; ++i) keys.press(kLeft);
  script({kIns, "X", "\r"});
  EXPECT_EQ(keyboard.read_line(), "XABCDEFGHIJ");
  EXPECT_EQ(screen.row_text(25), pad(std::string(74, ' ') + "XABCDE"));
  EXPECT_EQ(screen.row_text(24), pad("FGHIJ"));
  EXPECT_EQ(screen.row_text(22), pad("MARK"));
  // One character after the line start at column 75, still on row 25: the insert redraws both rows
  // without taking another one.
  expect_cursor(25, 76, "after the insert");
}

TEST_F(LineEditorTest, TabFollowsScreenColumns) {
  screen.set_cursor(2, 5);
  // From column 5 the next stop is column 9, so Tab types 8 - 4 % 8 = 4 blanks. The answer holds
  // only those four, while the screen row also shows the four columns before the line.
  script({"\tB\r"});
  EXPECT_EQ(keyboard.read_line(), "    B");  // blanks in columns 5-8
  EXPECT_EQ(screen.row_text(2), pad("        B"));
}

TEST_F(LineEditorTest, FunctionKeyStringsAreTyped) {
  keyboard.define_function_key(2, "AB\rCD");
  keyboard.define_function_key(3, "X\x1bY");
  // No separate Enter is scripted: the 13 inside the key's string does its work, and the
  // characters after it wait in the keyboard for the next reads.
  script({Key::function(2)});
  EXPECT_EQ(keyboard.read_line(), "AB");  // 13 ends the line
  EXPECT_EQ(keyboard.read_key(), 'C');    // the rest stays pending
  EXPECT_EQ(keyboard.read_key(), 'D');

  screen.set_cursor(3, 1);
  script({"QRS", Key::function(3), "\r"});
  EXPECT_EQ(keyboard.read_line(), "Y");  // 27 erased what came before
  EXPECT_EQ(screen.row_text(3), pad("Y"));
}

TEST_F(LineEditorTest, PresetLineStartsWithTheCursorAtItsStart) {
  screen.set_cursor(20, 1);
  // W replaces K because the cursor starts on it in overwrite mode; End is needed before "!" to
  // append.
  script({"W", kEnd, "!\r"});
  EXPECT_EQ(keyboard.read_line("K1ABC"), "W1ABC!");
  EXPECT_EQ(screen.row_text(20), pad("W1ABC!"));
}

TEST_F(LineEditorTest, HomeGoesToTheStartOnlyForAnInPlaceEdit) {
  screen.set_cursor(20, 1);
  script({kEnd, Key::of(Code::kHome), "W\r"});
  EXPECT_EQ(keyboard.read_line("K1ABC", /*home_to_start=*/true), "W1ABC");
  EXPECT_EQ(screen.tones(), 0);
  // The same keys without home_to_start: Home is refused, the cursor stays at the end, and W is
  // appended instead of replacing K.
  script({kEnd, Key::of(Code::kHome), "W\r"});
  EXPECT_EQ(keyboard.read_line("K1ABC"), "K1ABCW");
  // Both reads share one screen, so this tone comes from the second read.
  EXPECT_EQ(screen.tones(), 1);
}

TEST_F(LineEditorTest, BreakEndsTheProgram) {
  // The Break key and Ctrl-C, which arrives as character 3, must end the line in the same way.
  const Key breaks[] = {kBreak, Key::character(3)};
  for (const Key& key : breaks) {
    testing::ScriptedKeyboard t;
    t.keys.type("ABC").press(kLeft).press(kLeft).press(kIns).press(key).type("never read");
    EXPECT_EQ(testing::outcome_of([&] { t.keyboard.read_line(); }), "break")
        << static_cast<int>(key.code);
    EXPECT_FALSE(t.keyboard.insert_flag());
    // Two lefts had put the cursor on column 2; column 4 shows that it was moved behind "ABC"
    // before the break was raised.
    EXPECT_EQ(t.screen.cursor_col(), 4);  // the notice goes below the whole line
  }
}

// Break is queued behind function key 1 but is seen before the expansion's second character, so
// only A reaches the screen and "BC" is discarded.
TEST_F(LineEditorTest, BreakDropsAPendingExpansion) {
  keyboard.define_function_key(1, "ABC");
  script({Key::function(1), kBreak});
  EXPECT_THROW(keyboard.read_line(), ProgramEnd);
  EXPECT_EQ(screen.row_text(1), pad("A"));
}

}  // namespace
}  // namespace console
