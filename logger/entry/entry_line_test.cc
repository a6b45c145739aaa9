#include "logger/entry/entry_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logger/testing/typing_fixture.h"

namespace logger {
namespace {

using testing::TypingFixture;

struct CountCase {
  const char* typed;  // without the ending blank
  const char* text;
  int length, letters, digits, first_class;
  bool slash, colon;
};

TEST(WordState, CountsHandedToParsing) {
  const CountCase cases[] = {
      {"w1aw", "W1AW", 4, 3, 1, -1, false, false},
      // Keys after the slash only lengthen the word.
      {"KA2A/M1", "KA2A/M1", 7, 3, 1, -1, true, false},
      // The hyphen is not counted, so the first counted character is K.
      {"-K2AB", "-K2AB", 5, 3, 1, -1, false, false},
      {"12:34", "12:34", 5, 0, 4, 1, false, true},
      // A colon after the slash is not seen.
      {"1/2:3", "1/2:3", 5, 0, 1, 1, true, false},
      {"", "", 0, 0, 0, 0, false, false},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.typed);
    TypingFixture f;
    bool ended = false;
    for (char ch : std::string(c.typed) + " ")
      ended = type_key(f.lg.entry.word, f.lg.entry.window, f.lg.screen, static_cast<uint8_t>(ch));
    EXPECT_TRUE(ended);
    const WordState& w = f.lg.entry.word;
    EXPECT_EQ(w.text, c.text);
    EXPECT_EQ(w.length, c.length);
    EXPECT_EQ(w.letters, c.letters);
    EXPECT_EQ(w.digits, c.digits);
    EXPECT_EQ(w.first_class, c.first_class);
    EXPECT_EQ(w.slash, c.slash);
    EXPECT_EQ(w.colon, c.colon);
  }
}

TEST(EntryLine, EchoesAsTypedAndIgnoresBackspace) {
  TypingFixture f;
  f.tc.keys.type("k2\bac ");
  EXPECT_EQ(read_keys(f.lg.con.keyboard, f.lg.entry.word, f.lg.entry.window, f.lg.screen),
            Handover::kBlank);
  EXPECT_EQ(f.lg.entry.word.text, "K2AC");
  // Lower case stays on the screen; the blank is echoed too.
  EXPECT_EQ(f.text_at(23, 1, 6), "k2ac  ");
  EXPECT_EQ(f.lg.entry.window.entry_column, 6);
  EXPECT_EQ(f.screen().cursor_col(), 6);
  EXPECT_EQ(f.lg.entry.window.lines[1], "k2ac ");
}

TEST(EntryLine, EnterAndEscapeAreNotEchoed) {
  TypingFixture f;
  f.tc.keys.type("AB\rC\x1b");
  EXPECT_EQ(read_keys(f.lg.con.keyboard, f.lg.entry.word, f.lg.entry.window, f.lg.screen),
            Handover::kEnter);
  EXPECT_EQ(read_keys(f.lg.con.keyboard, f.lg.entry.word, f.lg.entry.window, f.lg.screen),
            Handover::kEscape);
  EXPECT_EQ(f.text_at(23, 1, 4), "ABC ");
  EXPECT_EQ(f.lg.entry.window.entry_column, 4);
}

// Types `line` (69 characters) key by key as the editor gets them.
void type_line(TypingFixture& f, const std::string& line) {
  for (char ch : line) {
    if (type_key(f.lg.entry.word, f.lg.entry.window, f.lg.screen, static_cast<uint8_t>(ch)))
      f.lg.entry.word.reset();
  }
}

// 69 distinct-looking characters with blanks where `blanks` says.
std::string line_of_69(const std::vector<int>& blanks) {
  std::string s;
  for (int i = 0; i < 69; ++i) s.push_back(static_cast<char>('A' + i % 26));
  for (int p : blanks) s[p - 1] = ' ';
  return s;
}

TEST(LineBreak, WordAfterTheBlankAtPosition60MovesToTheNextLine) {
  TypingFixture f;
  const std::string typed = line_of_69({5, 60});
  type_line(f, typed);
  EXPECT_EQ(f.screen().row_text(22), typed.substr(0, 59) + std::string(21, ' '));
  EXPECT_EQ(f.screen().row_text(23), typed.substr(60, 9) + std::string(71, ' '));
  EXPECT_EQ(f.screen().cursor_row(), 23);
  EXPECT_EQ(f.screen().cursor_col(), 10);
  EXPECT_EQ(f.lg.entry.window.entry_column, 10);
  EXPECT_EQ(f.lg.entry.window.current, 2);
  // The word goes on unbroken.
  EXPECT_EQ(f.lg.entry.word.text, typed.substr(60, 9));
  type_key(f.lg.entry.word, f.lg.entry.window, f.lg.screen, 'Z');
  EXPECT_EQ(f.text_at(23, 1, 11), typed.substr(60, 9) + "Z ");
}

TEST(LineBreak, NoBlankAfterPosition9CutsTheLineAt68) {
  for (const std::vector<int>& blanks : {std::vector<int>{9}, std::vector<int>{}}) {
    SCOPED_TRACE(blanks.empty() ? "no blank" : "blank at 9");
    TypingFixture f;
    const std::string typed = line_of_69(blanks);
    type_line(f, typed);
    EXPECT_EQ(f.screen().row_text(22), typed.substr(0, 68) + std::string(12, ' '));
    EXPECT_EQ(f.screen().row_text(23), std::string(80, ' '));
    EXPECT_EQ(f.screen().cursor_col(), 1);
    EXPECT_EQ(f.lg.entry.window.entry_column, 1);
    // The character dropped from the window still belongs to the word.
    EXPECT_EQ(f.lg.entry.word.text.back(), typed.back());
  }
}

TEST(LineBreak, WindowShowsFourLinesOfTheRing) {
  TypingFixture f;
  std::string lines[4];
  for (int i = 0; i < 4; ++i) {
    lines[i] = std::string(69, static_cast<char>('1' + i));
    type_line(f, lines[i]);
  }
  type_key(f.lg.entry.word, f.lg.entry.window, f.lg.screen, 'x');
  // Four breaks: the first line has left the window.
  EXPECT_EQ(f.text_at(20, 1, 69), lines[1].substr(0, 68) + " ");
  EXPECT_EQ(f.text_at(21, 1, 69), lines[2].substr(0, 68) + " ");
  EXPECT_EQ(f.text_at(22, 1, 69), lines[3].substr(0, 68) + " ");
  EXPECT_EQ(f.text_at(23, 1, 2), "x ");
  EXPECT_EQ(f.lg.entry.window.current, 0);
}

}  // namespace
}  // namespace logger
