/*
 * Checks how a typed call is split, looked up and shown, first through split_call alone and then
 * through whole keystrokes. The split cases pass a digit count by hand, while the later tests type
 * into a TypingFixture, so that counting, classification and lookup all run before the contact and
 * rows 17 and 18 are read back. Entries have to be added before the typing that should find them.
 * The last test sends a list of call signs down the same path and compares the outcome with rules
 * worked out separately from the text.
 */
#include "logger/entry/call_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "logger/band/call_index.h"
#include "logger/entry/entry_line.h"
#include "logger/entry/parsing.h"
#include "logger/testing/typing_fixture.h"

namespace logger {
namespace {

using console::kBlinkingNormalVideo;
using console::kBlinkingReverseVideo;
using console::kNormalVideo;
using Outcome = CallSplit::Outcome;
using testing::attrs;
using testing::TypingFixture;

// The blanks in the expected texts matter: a prefix is padded to four characters and a suffix to
// at least three, while an empty text means that the split set none.
struct SplitCase {
  const char* word;
  int digits;  // as the editor counts them (before any slash)
  Outcome outcome;
  const char* prefix;
  const char* suffix;
};

TEST(SplitCall, PrefixAndSuffixWithTheSlashRules) {
  // For K2AB/P the 2 uses up the single digit, so the prefix is K2 padded to four. The rest, AB/P,
  // has its slash in third place; one blank pushes it to fourth, and padding to seven gives "AB /P
  // ".
  const SplitCase cases[] = {
      {"K2AB", 1, Outcome::kSearch, "K2  ", "AB "},
      {"KA2A/M", 1, Outcome::kSearch, "KA2 ", "A  /M  "},
      {"K2AB/P", 1, Outcome::kSearch, "K2  ", "AB /P  "},
      {"4X4AB", 2, Outcome::kSearch, "4X4 ", "AB "},
      {"3DA0XX", 2, Outcome::kSearch, "3DA0", "XX "},
      // Keys after the slash are not counted: one digit.
      {"K2ABC/4", 1, Outcome::kSearch, "K2  ", "ABC/4  "},
      {"KA2AB3", 2, Outcome::kCleared, "", ""},
      {"K2ABCD", 1, Outcome::kSearch, "K2  ", "ABCD"},
      {"K2ABCE", 1, Outcome::kSearch, "K2  ", "ABCE"},
      {"K2ABC", 1, Outcome::kSearch, "K2  ", "ABC"},
      {"K2A", 1, Outcome::kSearch, "K2  ", "A  "},
      // Longer than 7 after the slash rule: cut to 7.
      {"K2ABC/QRPP", 1, Outcome::kSearch, "K2  ", "ABC/QRP"},
      {"ABC1", 1, Outcome::kPrefixOnly, "ABC1", ""},
      {"ABC1/", 1, Outcome::kSearch, "ABC1", "/  "},
      {"ABC1/K2", 1, Outcome::kSearch, "ABC1", "   /K2 "},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.word);
    const CallSplit s = split_call(c.word, c.digits);
    EXPECT_EQ(s.outcome, c.outcome);
    EXPECT_EQ(s.prefix, c.prefix);
    EXPECT_EQ(s.suffix, c.suffix);
  }
}

TEST(CallCheck, DupeShowsEarlierDateTimeNumberAndFourBells) {
  TypingFixture f;
  // Six fillers put K2AB at number 7, so the number on row 18 cannot be right by being the first
  // entry.
  for (int i = 0; i < 6; ++i) f.add_entry("W" + std::to_string(i), "XYZ");
  const int n = f.add_entry("K2", "AB", "01-14-85", "09:30");
  ASSERT_EQ(n, 7);
  const int tones = f.screen().tones();
  f.type("k2ab ");
  EXPECT_EQ(f.lg.entry.contact.prefix, "K2  ");
  EXPECT_EQ(f.lg.entry.contact.suffix, "AB ");
  EXPECT_EQ(f.text_at(17, 10, 12), "K2AB        ");
  EXPECT_EQ(f.attributes_at(17, 9, 13),
            attrs(kNormalVideo, 1) + attrs(kBlinkingReverseVideo, 11) + attrs(kNormalVideo, 1));
  // This text fills 39 columns, which leaves columns 40 and 41 of the attribute check in normal
  // video.
  const std::string dupe = "DUPE DUPE AT  01-14-85 09:30 ( 7)      ";
  EXPECT_EQ(f.screen().row_text(18), dupe + std::string(80 - dupe.size(), ' '));
  EXPECT_EQ(f.attributes_at(18, 1, 41),
            attrs(kBlinkingNormalVideo, dupe.size()) + attrs(kNormalVideo, 41 - dupe.size()));
  EXPECT_EQ(f.screen().tones(), tones + 4);
  EXPECT_EQ(f.screen().attribute(), kNormalVideo);
}

TEST(CallCheck, NoMatchLine) {
  for (bool empty_log : {true, false}) {
    SCOPED_TRACE(empty_log ? "empty log" : "log without the call");
    TypingFixture f;
    // W1AX differs from the typed W1AW only in its last letter, so a search that compared too
    // little of the suffix would report a dupe here.
    if (!empty_log) {
      f.add_entry("K2", "AB");
      f.add_entry("W1", "AX");
    }
    const int tones = f.screen().tones();
    f.type("W1AW ");
    EXPECT_EQ(f.text_at(17, 10, 11), "W1AW       ");
    EXPECT_EQ(f.text_at(18, 1, 41), " NO MATCH  NO MATCH   NO MATCH           ");
    EXPECT_EQ(f.attributes_at(18, 1, 41), attrs(kBlinkingNormalVideo, 40) + attrs(kNormalVideo, 1));
    EXPECT_EQ(f.screen().tones(), tones);
  }
}

struct DupeCase {
  const char* logged_prefix;
  const char* logged_suffix;
  const char* typed;
};

// Only the first three suffix characters take part in the match: K2ABCE finds the logged K2ABCD,
// and KA2A/M finds KA2A because its slash was moved to fourth place.
TEST(CallCheck, DesignatorsAndLongSuffixesShareTheCallKey) {
  const DupeCase cases[] = {
      {"KA2", "A", "KA2A/M "},   {"K2", "AB", "K2AB/P "},      {"K2", "ABCD", "K2ABCE "},
      {"K2", "ABC", "K2ABC/4 "}, {"K2", "ABC", "K2ABC/QRPP "},
  };
  // The kind of dupe sheet must not change which calls match, so each case runs under both
  // settings.
  for (bool suffix_first : {true, false}) {
    for (const DupeCase& c : cases) {
      SCOPED_TRACE(std::string(c.typed) + (suffix_first ? " suffix sheets" : " prefix sheets"));
      TypingFixture f;
      f.lg.settings.dupe_sheet_kind = suffix_first ? 0 : 1;
      // This unrelated entry makes the expected dupe number 2.
      f.add_entry("ZZ1", "AA");
      f.add_entry(c.logged_prefix, c.logged_suffix);
      f.type(c.typed);
      EXPECT_EQ(f.text_at(18, 1, 13), "DUPE DUPE AT ");
      EXPECT_EQ(f.text_at(18, 29, 5), " ( 2)");
    }
  }
}

TEST(CallCheck, SecondDigitPastTheFourthCharacterClearsTheCall) {
  TypingFixture f;
  // An old call is put in first, to show that the check empties the contact instead of leaving
  // W1AW to be logged again.
  f.lg.entry.contact.prefix = "W1  ";
  f.lg.entry.contact.suffix = "AW ";
  f.type("KA2AB3 ");
  EXPECT_EQ(f.lg.entry.contact.prefix, "");
  EXPECT_EQ(f.lg.entry.contact.suffix, "");
  for (int row : {17, 18}) EXPECT_EQ(f.screen().row_text(row), std::string(80, ' '));
}

// A few hundred real call signs (an extract of the MASTER.SCP list shipped
// by the Debian package hamradio-files).
std::vector<std::string> real_calls() {
  std::ifstream in(std::string(TEST_SOURCE_DIR) + "/logger/testdata/calls.txt");
  std::vector<std::string> calls;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) calls.push_back(line);
  }
  return calls;
}

// Rules 7 and 8 read off the call directly: letters and digits before the
// first slash, the first of them a letter or a digit.
bool fits_call_rules(const std::string& call) {
  // The sign of first records what opened the call: 1 for a digit, -1 for a letter, 0 while
  // neither has been seen.
  int letters = 0, digits = 0, first = 0;
  bool slash = false, other = false;
  for (char c : call) {
    if (c == '/') {
      slash = true;
      break;
    }
    if (c >= '0' && c <= '9') {
      ++digits;
      if (!first) first = 1;
    } else if (c >= 'A' && c <= 'Z') {
      ++letters;
      if (!first) first = -1;
    } else {
      other = true;
    }
  }
  // Other characters before the slash are tolerated only when there is a slash, as in
  // classify_word, where a slash replaces the test that letters and digits make up the whole
  // length.
  const bool shape = !other || slash;
  if (first == -1) return letters >= 3 && letters <= 5 && (digits == 1 || digits == 2) && shape;
  if (first == 1) return letters >= 2 && letters <= 5 && digits == 2 && shape;
  return false;
}

std::string without_blanks(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

TEST(CallCheck, RealCallSigns) {
  const std::vector<std::string> calls = real_calls();
  ASSERT_GE(calls.size(), 250u);
  // The log in f grows with each call looked up, while scratch only counts words for the
  // classification and never has a call checked or logged.
  TypingFixture f, scratch;
  int checked = 0, split_back = 0;
  for (const std::string& call : calls) {
    if (!fits_call_rules(call)) continue;
    SCOPED_TRACE(call);
    ++checked;
    scratch.lg.entry.word.reset();
    for (char c : call + " ")
      type_key(scratch.lg.entry.word, scratch.lg.entry.window, scratch.lg.screen,
               static_cast<uint8_t>(c));
    EXPECT_EQ(classify_word(scratch.lg.entry.word, f.lg.settings.exchange_code, false),
              WordClass::kCallSign);
    f.type(call + " ");
    const std::string whole = f.lg.entry.contact.prefix + f.lg.entry.contact.suffix;
    // Cleared exactly when a counted digit stands past the fourth place.
    const std::size_t counted = std::min(call.find('/'), call.size());
    // The index starts at 0, so 4 is the fifth character: 3DA0XX has its last digit at index 3 and
    // is split, KA2AB3 has it at 5 and is cleared.
    const std::size_t last_digit = call.substr(0, counted).find_last_of("0123456789");
    EXPECT_EQ(f.lg.entry.contact.prefix.empty(), last_digit >= 4);
    if (f.lg.entry.contact.prefix.empty()) continue;
    const std::string typed_suffix = call.substr(without_blanks(f.lg.entry.contact.prefix).size());
    if (typed_suffix.empty()) continue;  // prefix only: nothing looked up
    // Where the typed suffix fits the 7 places, nothing of the call is lost.
    if (typed_suffix.size() <= 7) {
      EXPECT_EQ(without_blanks(whole), call);
      ++split_back;
    }
    // Logged as the commit would log it, then typed again: a dupe.
    f.add_entry(f.lg.entry.contact.prefix, f.lg.entry.contact.suffix);
    // The first check may already have shown a dupe, since an earlier call can share the key.
    // Blanking row 18 makes sure that the text read below comes from the second typing.
    f.tc.console.screen.set_cursor(18, 1);
    f.tc.console.screen.write(std::string(40, ' '));
    f.type(call + " ");
    EXPECT_EQ(f.text_at(18, 1, 13), "DUPE DUPE AT ");
  }
  // These floors keep the test from passing when the loop skips nearly all of the list.
  EXPECT_GE(checked, 200);
  EXPECT_GE(split_back, 200);
}

}  // namespace
}  // namespace logger
