/*
 * Feeds keystrokes to the logger's main loop through a typing fixture and checks what the commands
 * leave behind: the contact being entered, the modes, the text and attributes on the screen and
 * the bytes at the printer. Commands that stay in the loop go through the fixture's type and
 * press, and the state is examined afterwards. The two that leave the loop have their key queued
 * and main_loop called directly, so that the Restart or ProgramEnd it throws reaches the
 * assertion.
 */
#include "logger/main_loop.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/errors.h"
#include "console/testing/program_end.h"
#include "logger/logger.h"
#include "logger/testing/typing_fixture.h"

namespace logger {
namespace {

using console::Key;
using console::kNormalVideo;
using console::kReverseVideo;
using testing::attrs;
using testing::TypingFixture;

TEST(CommandKeys, ModeCommandDropsTheHalfTypedWord) {
  TypingFixture f;
  // W1AW stands in the contact beforehand, so a K2A accepted by mistake would show as a changed
  // prefix.
  f.lg.entry.contact.prefix = "W1  ";
  f.lg.entry.contact.suffix = "AW ";
  f.type(
      "K2A\x1bM"
      "B ");
  EXPECT_EQ(f.lg.modes.mode, "CW");
  // B alone is a new word (ignored): K2A was dropped from the contact.
  EXPECT_EQ(f.lg.entry.contact.prefix, "W1  ");
  // An accepted call is shown on row 17 from column 10, so a blank row means that no word was
  // taken as a call.
  EXPECT_EQ(f.screen().row_text(17), std::string(80, ' '));
  // It stays on the screen, and the next key is echoed right after it.
  EXPECT_EQ(f.text_at(23, 1, 6), "K2AB  ");
}

TEST(CommandKeys, IgnoredLetterLetsTheWordGoOn) {
  // X is not a command; lower-case letters never match; ESC ESC is ESC and
  // a letter not in the table.
  for (const char* keys : {"K2A\x1bXB ", "K2A\x1bmB ",
                           "K2\x1b\x1b"
                           "AB "}) {
    // The letters on both sides of the escape must join to K2AB, stored as the blank-padded prefix
    // "K2  " and suffix "AB ".
    SCOPED_TRACE(keys);
    TypingFixture f;
    f.type(keys);
    EXPECT_EQ(f.lg.modes.mode, "PH");
    EXPECT_EQ(f.lg.entry.contact.prefix, "K2  ");
    EXPECT_EQ(f.lg.entry.contact.suffix, "AB ");
    EXPECT_EQ(f.text_at(17, 10, 11), "K2AB       ");
    EXPECT_EQ(f.text_at(23, 1, 6), "K2AB  ");
  }
}

TEST(CommandKeys, PDoesNothingButEndsTheWord) {
  TypingFixture f;
  f.type(
      "K2A\x1bP"
      "B ");
  // Had the word gone on, K2AB would now be in the contact; the B typed after the command is no
  // call by itself.
  EXPECT_EQ(f.lg.entry.contact.prefix, "");
  EXPECT_EQ(f.screen().row_text(17), std::string(80, ' '));
  EXPECT_EQ(f.screen().row_text(18), std::string(80, ' '));
}

TEST(CommandKeys, PrintoutLettersGoToThePrinterLowerCaseDoesNot) {
  for (const char* keys : {"\x1bL",
                           "\x1b"
                           "D",
                           "\x1bW", "\x1bl",
                           "\x1b"
                           "d"}) {
    // Skips the ESC, so the trace shows the command letter alone.
    SCOPED_TRACE(keys + 1);
    TypingFixture f;
    f.add_entry("K2", "AB");
    f.type(std::string("K2A") + keys + "B ");
    // The case of the letter decides what is expected: L, D and W print, l and d do not.
    const bool printed = keys[1] >= 'A' && keys[1] <= 'Z';
    EXPECT_EQ(f.tc.printer.bytes().empty(), !printed);
    // A command drops the half-typed word; an ignored letter lets it go on.
    EXPECT_EQ(f.lg.entry.contact.prefix, printed ? "" : "K2  ");
  }
}

TEST(CommandKeys, HWritesTheUserKeyLabels) {
  TypingFixture f;
  f.type("\x1bH");
  bool found = false;
  for (int row = 1; row <= 25; ++row)
    found = found || f.screen().row_text(row).find("&f0a4k1d2L ") != std::string::npos;
  EXPECT_TRUE(found);
}

TEST(CommandKeys, F2TwiceRedrawsTheModeLabelEachTime) {
  TypingFixture f;
  f.define_function_keys();
  f.press(Key::function(2));
  EXPECT_EQ(f.lg.modes.mode, "CW");
  EXPECT_EQ(f.text_at(24, 12, 8), "2: MODE:");
  EXPECT_EQ(f.text_at(25, 11, 10), "   CW     ");
  // Columns 11 to 20: the label's eight reversed cells at 12 to 19 with a normal cell on either
  // side, which shows that the reversal does not spill over.
  EXPECT_EQ(f.attributes_at(25, 11, 10),
            attrs(kNormalVideo, 1) + attrs(kReverseVideo, 8) + attrs(kNormalVideo, 1));
  f.press(Key::function(2));
  EXPECT_EQ(f.lg.modes.mode, "PH");
  EXPECT_EQ(f.text_at(24, 12, 8), "2: MODE:");
  EXPECT_EQ(f.attributes_at(24, 12, 8), attrs(kReverseVideo, 8));
  EXPECT_EQ(f.text_at(25, 12, 8), "  PH    ");
  // A reversed attribute left behind would carry over to whatever is written next.
  EXPECT_EQ(f.screen().attribute(), kNormalVideo);
}

TEST(CommandKeys, F6ShowsManualAndTheTimeWordCounts) {
  TypingFixture f;
  f.define_function_keys();
  // With automatic time the word is not taken as a time; after F6 the same keys give 14:05.
  f.type("1405 ");
  EXPECT_EQ(f.lg.entry.contact.time, "");
  f.press(Key::function(6));
  EXPECT_TRUE(f.lg.modes.manual_time);
  // Labels lie ten columns apart: F2's starts at 12, F6's at 12 + 4 * 10 = 52.
  EXPECT_EQ(f.text_at(24, 52, 8), "6: TIME ");
  EXPECT_EQ(f.text_at(25, 52, 8), " MANUAL ");
  EXPECT_EQ(f.attributes_at(25, 51, 10),
            attrs(kNormalVideo, 1) + attrs(kReverseVideo, 8) + attrs(kNormalVideo, 1));
  f.type("1405 ");
  EXPECT_EQ(f.lg.entry.contact.time, "14:05");
  f.press(Key::function(6));
  EXPECT_FALSE(f.lg.modes.manual_time);
  EXPECT_EQ(f.text_at(25, 52, 8), "  AUTO  ");
}

struct OperatorCase {
  const char* keys;  // after ESC O
  const char* operator_call;
};

TEST(CommandKeys, NewOperator) {
  const OperatorCase cases[] = {
      {"\r", ""},
      {"n2xyz ", "N2XYZ"},
      // No editing: Backspace is taken like a letter.
      {"ab\bc\r", "AB\bC"},
  };
  for (const OperatorCase& c : cases) {
    SCOPED_TRACE(c.keys);
    TypingFixture f;
    // The old call must give way even to an empty entry, as in the first case.
    f.lg.modes.operator_call = "W1OLD";
    f.tc.console.screen.set_cursor(18, 1);
    // Sixty marks show how far the clearing reaches: columns 1 to 40 are rewritten, 41 to 60 keep
    // theirs.
    f.tc.console.screen.write(std::string(60, '#'));
    f.tc.console.screen.set_cursor(23, 1);
    f.type(std::string("\x1bO") + c.keys);
    EXPECT_EQ(f.lg.modes.operator_call, c.operator_call);
    const std::string shown = "NEW OPERATOR: " + std::string(c.operator_call);
    // 40 blanks cleared the row first; what is beyond them stays.
    EXPECT_EQ(f.text_at(18, 1, 60), testing::pad(shown, 40) + std::string(20, '#'));
  }
}

TEST(CommandKeys, OperatorPromptEchoesUpperCase) {
  TypingFixture f;
  // No Enter or blank follows, yet the call already reads N2X: letters are stored as they arrive,
  // not when the entry ends.
  f.type("\x1bOn2x");
  EXPECT_EQ(f.text_at(18, 1, 40), testing::pad("ENTER YOUR CALL-SIGN: N2X", 40));
  EXPECT_EQ(f.lg.modes.operator_call, "N2X");
}

TEST(CommandKeys, NewBandRestartsKeepingOperatorAndContact) {
  TypingFixture f;
  f.define_function_keys();
  f.lg.modes.operator_call = "N2XYZ";
  f.type("K2AB 579 ");
  // Queues the key without running the loop; the direct call below does that, so the exception
  // reaches the assertion.
  f.tc.keys.press(Key::function(5));
  EXPECT_THROW(main_loop(f.lg), Restart);
  EXPECT_EQ(f.lg.modes.operator_call, "N2XYZ");
  EXPECT_EQ(f.lg.entry.contact.prefix, "K2  ");
  EXPECT_EQ(f.lg.entry.contact.rst, "579 ");
}

TEST(CommandKeys, StopBlanksTheLabelsAndEndsWithTheStopNotice) {
  TypingFixture f;
  f.define_function_keys();
  f.tc.console.screen.set_cursor(24, 1);
  // Both label rows are filled in reverse video, so the checks below cover the reset of the
  // attributes as well as of the text.
  f.tc.console.screen.reverse_video();
  f.tc.console.screen.write(std::string(79, 'L'));
  f.tc.console.screen.set_cursor(25, 1);
  f.tc.console.screen.write(std::string(79, 'L'));
  f.tc.console.screen.normal_video();
  f.tc.keys.type("W1AW").press(Key::function(8));
  const std::optional<console::ProgramEnd> stopped =
      console::testing::end_of([&] { main_loop(f.lg); });
  ASSERT_TRUE(stopped.has_value()) << "the main loop returned";
  const console::ProgramEnd& end = *stopped;
  EXPECT_EQ(end.kind, console::ProgramEnd::Kind::kStop);
  // Held by reference, so the search after finish_program sees the screen with the notice on it.
  const console::Screen& s = f.screen();
  EXPECT_EQ(s.cursor_row(), 25);
  EXPECT_EQ(s.cursor_col(), 1);
  for (int row : {24, 25}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(f.text_at(row, 1, 79), std::string(79, ' '));
    EXPECT_EQ(f.attributes_at(row, 1, 79), attrs(kNormalVideo, 79));
  }
  // The notice: "STOP at address " and the location, below the last row.
  EXPECT_EQ(console::finish_program(f.tc.console, end), 0);
  bool found = false;
  for (int row = 1; row <= 25; ++row) {
    // Searching back from position 0 can match at the start of the row and nowhere else.
    if (s.row_text(row).rfind("STOP at address " + end.location, 0) == 0) found = true;
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace logger
