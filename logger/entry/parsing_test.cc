#include "logger/entry/parsing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "logger/entry/entry_line.h"
#include "logger/testing/typing_fixture.h"

namespace logger {
namespace {

using console::kBlinkingReverseVideo;
using console::kNormalVideo;
using testing::attrs;
using testing::TypingFixture;

// The word state the editor builds for `typed`.
WordState word_of(const std::string& typed) {
  WordState word;
  for (char ch : typed + " ") word.add(static_cast<uint8_t>(ch));
  return word;
}

struct ClassCase {
  int16_t code;
  bool manual;
  const char* word;
  WordClass expected;
};

constexpr WordClass kRst = WordClass::kRst;
constexpr WordClass kExch = WordClass::kExchange;
constexpr WordClass kCall = WordClass::kCallSign;
constexpr WordClass kTime = WordClass::kManualTime;
constexpr WordClass kNone = WordClass::kIgnored;

TEST(ClassifyWord, RulesInOrderUnderEachExchangeCode) {
  const ClassCase cases[] = {
      // Sections.
      {1, false, "W1AW", kCall},
      {1, false, "599", kRst},
      {1, false, "NNJ", kExch},
      {1, false, "WY", kExch},
      {1, false, "N", kNone},
      {1, false, "NNJJ", kNone},
      {1, false, "FN20", kNone},
      // Rule 1: one to three digits, nothing else.
      {0, false, "0", kRst},
      {0, false, "140", kRst},
      {0, false, "1405", kNone},
      {0, false, "59A", kNone},
      // Grid squares.
      {2, false, "FN20", kExch},
      {2, false, "NNJ", kNone},
      {2, false, "FN2", kNone},
      {2, false, "F20N", kExch},
      {3, false, "FN20", kExch},
      {3, false, "NNJ", kExch},
      // World zones.
      {4, false, "Z10", kExch},
      {4, false, "Z5", kNone},
      {4, false, "Z100", kNone},
      {1, false, "Z10", kNone},
      // Field Day: the class goes to the RST value, with no length limit.
      {8, false, "2A", kRst},
      {8, false, "10A", kRst},
      {8, false, "2A/XYZ", kRst},
      {8, false, "NNJ", kExch},
      {8, false, "2AB", kNone},
      {0, false, "2A", kNone},
      // Serial numbers.
      {16, false, "S23", kExch},
      {16, false, "S1234", kExch},
      {16, false, "S12345", kNone},
      {16, false, "S", kNone},
      {16, false, "23", kRst},
      {16, false, "SS12", kNone},
      {1, false, "S23", kNone},
      // Call signs starting with a letter: 3 to 5 letters, 1 or 2 digits.
      {0, false, "K2ABC", kCall},
      {0, false, "K1AB", kCall},
      {0, false, "K2A", kNone},
      {0, false, "K1ABCD", kCall},
      {0, false, "VE3ABCD", kNone},
      {0, false, "KA2AB3", kCall},
      {0, false, "K222AB", kNone},
      {0, false, "KA2A/M", kCall},
      {0, false, "K2ABC/QRPP", kCall},
      {0, false, "K2-AB", kNone},
      // Starting with a digit: 2 to 5 letters and exactly two digits.
      {0, false, "4X4AB", kCall},
      {0, false, "3DA0XX", kCall},
      {0, false, "4X4A", kCall},
      {0, false, "4X4", kNone},
      {0, false, "4X4ABCDE", kNone},
      {0, false, "4X1A/P", kCall},
      // Manual time only in MANUAL time mode.
      {0, true, "1405", kTime},
      {0, true, "14:05", kTime},
      {0, false, "14:05", kNone},
      {0, true, "140", kRst},
      {0, true, "14-05", kNone},
      {0, true, "12345", kNone},
      // An empty word.
      {31, true, "", kNone},
  };
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(testing::pad(c.word, 10) + " code " + std::to_string(c.code) +
                 (c.manual ? " MANUAL" : " AUTO"));
    EXPECT_EQ(classify_word(word_of(c.word), c.code, c.manual), c.expected);
  }
}

// A kind is selected when (code / kind) modulo 2 equals 1; a negative code
// gives a quotient whose remainder is -1 or 0, so it selects no kind.
TEST(ClassifyWord, NegativeExchangeCodeSelectsNoKind) {
  const ClassCase cases[] = {
      {-1, false, "NNJ", kNone},  {-3, false, "FN20", kNone}, {-5, false, "Z10", kNone},
      {-9, false, "2A", kNone},   {-17, false, "S23", kNone}, {-1, false, "599", kRst},
      {-1, false, "W1AW", kCall},
  };
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " code " + std::to_string(c.code));
    EXPECT_EQ(classify_word(word_of(c.word), c.code, c.manual), c.expected);
  }
}

// Code 0 in a word stands for a key without a character (an arrow key, a
// character the PC character set lacks, typed on the entry line): no value
// holds it, even where the rules would take any character (a Field Day
// class, a call sign after its slash). "2A" and a euro sign used to store
// the class "2A" and code 0.
TEST(ClassifyWord, WordWithCodeZeroIsIgnored) {
  using namespace std::string_literals;
  struct Case {
    int16_t code;
    std::string word;
    WordClass expected;
  };
  const Case cases[] = {
      {8, "2A\0"s, kNone},  {8, "2A"s, kRst},  {0, "W1AW/\0"s, kNone}, {0, "W1AW/P"s, kCall},
      {1, "NN\0J"s, kNone}, {8, "\0"s, kNone}, {0, "W1AW\0"s, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.word) + " code " + std::to_string(c.code));
    EXPECT_EQ(classify_word(word_of(c.word), c.code, false), c.expected);
  }
}

// Whether a word may still become a call sign, against the classification
// itself: some keys typed after it make it a call sign. Letters and digits
// stand for their kind, so A, 1 and the slash reach every case.
TEST(MayBecomeCallSign, WhenSomeKeysStillToComeMakeACallSign) {
  TypingFixture f;  // one editor for every word
  const auto state = [&f](const std::string& w) {
    f.lg.entry.word.reset();
    for (const char ch : w)
      type_key(f.lg.entry.word, f.lg.entry.window, f.lg.screen, static_cast<uint8_t>(ch));
    return f.lg.entry.word;
  };
  const std::function<bool(const std::string&, int)> some_call = [&](const std::string& w,
                                                                     int more) {
    if (classify_word(state(w), 0, false) == WordClass::kCallSign) return true;
    if (more == 0) return false;
    for (const char c : {'A', '1', '/'})
      if (some_call(w + c, more - 1)) return true;
    return false;
  };
  const struct {
    const char* word;
    bool may;
  } cases[] = {
      {"K", true},         {"K2", true},    {"K2A", true},    {"W1AW", true},
      {"2AB", true},       {"4X4", true},   {"NNJ", true},    {"ABCDE", true},
      {"K2ABCD", true},    {"K12", true},   {"KA2A/", true},  {"W1AW/MM", true},
      {"4X4AB/P", true},   {"599", false},  {"1234", false},  {"ABCDEF", false},
      {"K2ABCDEF", false}, {"K123", false}, {"K2/", false},   {"KH6/W1AW", false},
      {"4X/", false},      {"4X1/", false}, {"/W1AW", false}, {"", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(may_become_call_sign(word_of(c.word)), c.may);
    EXPECT_EQ(some_call(c.word, 5), c.may);
  }
  // A character that no call holds rules the word out, though a slash
  // after it would make the entry line take it as a call sign.
  for (const char* word : {"K-2AB", "K2:AB", "K2AB-", "K2.A"}) {
    SCOPED_TRACE(word);
    EXPECT_FALSE(may_become_call_sign(word_of(word)));
  }
}

struct EchoCase {
  int16_t code;
  const char* typed;  // words, each ended by a blank
  int column;         // echo column on row 17
  const char* shown;  // 4 characters
  const char* stored;
  bool rst;  // stored as the RST value, else the exchange
};

TEST(ParseWord, RstAndExchangeStoredAndEchoedBlinkingOnRow17) {
  const EchoCase cases[] = {
      {1, "599 ", 25, "599 ", "599 ", true},
      {1, "579 599 ", 25, "599 ", "599 ", true},
      {1, "nnj ", 33, "NNJ ", "NNJ ", false},
      {2, "fn20 ", 33, "FN20", "FN20", false},
      {4, "Z10 ", 33, "Z10 ", "Z10 ", false},
      {8, "2A ", 25, "2A  ", "2A  ", true},
      {8, "10A ", 25, "10A ", "10A ", true},
      {16, "S1234 ", 33, "1234", "1234", false},
      {16, "S23 ", 33, "S23 ", "S23 ", false},
      // A longer Field Day class keeps the whole word; the slot shows 4.
      {8, "2A/XYZ ", 25, "2A/X", "2A/XYZ", true},
  };
  for (const EchoCase& c : cases) {
    SCOPED_TRACE(c.typed);
    TypingFixture f;
    f.lg.settings.exchange_code = c.code;
    f.type(c.typed);
    EXPECT_EQ(c.rst ? f.lg.entry.contact.rst : f.lg.entry.contact.exchange, c.stored);
    EXPECT_EQ(f.text_at(17, c.column, 5), std::string(c.shown) + " ");
    EXPECT_EQ(f.attributes_at(17, c.column, 5),
              attrs(kBlinkingReverseVideo, 4) + attrs(kNormalVideo, 1));
    EXPECT_EQ(f.screen().attribute(), kNormalVideo);
  }
}

TEST(ParseWord, ManualTimeStoredSilently) {
  const char* typed[] = {"1405 ", "14:05 "};
  for (const char* t : typed) {
    SCOPED_TRACE(t);
    TypingFixture f;
    f.lg.modes.manual_time = true;
    f.type(t);
    EXPECT_EQ(f.lg.entry.contact.time, "14:05");
    EXPECT_EQ(f.screen().row_text(17), std::string(80, ' '));
  }
  TypingFixture f;
  f.lg.modes.manual_time = true;
  f.type("9999 ");
  EXPECT_EQ(f.lg.entry.contact.time, "99:99");
}

TEST(ParseWord, IgnoredWordsChangeNothing) {
  TypingFixture f;
  f.lg.entry.contact = {"W1  ", "AW ", "NNJ ", "599 ", "12:00"};
  f.type("FN20 K2A VE3ABCD 1405  S23 ");
  EXPECT_EQ(f.lg.entry.contact.prefix, "W1  ");
  EXPECT_EQ(f.lg.entry.contact.suffix, "AW ");
  EXPECT_EQ(f.lg.entry.contact.exchange, "NNJ ");
  EXPECT_EQ(f.lg.entry.contact.rst, "599 ");
  EXPECT_EQ(f.lg.entry.contact.time, "12:00");
  for (int row : {17, 18}) EXPECT_EQ(f.screen().row_text(row), std::string(80, ' '));
  // The words stay visible on the entry line.
  EXPECT_EQ(f.text_at(23, 1, 27), "FN20 K2A VE3ABCD 1405  S23 ");
}

}  // namespace
}  // namespace logger
