#include "aids/check_partial.h"

#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/testing/fakes.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"

namespace aids {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

std::vector<std::string> strings(const std::vector<std::string_view>& views) {
  return {views.begin(), views.end()};
}

// A master list as the file is written: a comment header, then one call a
// line in the list's own order (not sorted).
constexpr std::string_view kList =
    "#\n"
    "# Release 2023.05.02.00\n"
    "#\n"
    "AA1AR\n"
    "K1AR\n"
    "W1AW\n"
    "N1AR\n"
    "KH6/W1AW\n"
    "W1AWX\n"
    "AAA1AA\n"
    "VE3AR\n"
    "DL1AR\n";

TEST(CheckPartial, GivesTheCallsThatContainThePartialInTheListsOrder) {
  const MasterList list(kList);
  EXPECT_EQ(list.size(), 9u);
  EXPECT_TRUE(list.problems().empty());
  const struct {
    std::string_view partial;
    std::vector<std::string> calls;
  } cases[] = {
      {"1AR", {"AA1AR", "K1AR", "N1AR", "DL1AR"}},
      {"W1AW", {"W1AW", "KH6/W1AW", "W1AWX"}},
      {"w1aw", {"W1AW", "KH6/W1AW", "W1AWX"}},  // typed in lower case
      {"/W1", {"KH6/W1AW"}},
      {"AWX", {"W1AWX"}},
      {"DL1AR", {"DL1AR"}},          // the last call of the list
      {"AA1", {"AA1AR", "AAA1AA"}},  // the first call of the list
      {"AA", {"AA1AR", "AAA1AA"}},   // found twice in AAA1AA, shown once
      {"R", {"AA1AR", "K1AR", "N1AR", "VE3AR", "DL1AR"}},
      {"ZZZ", {}},
      {"1ARK", {}},     // not across the end of one call into the next
      {"AR\nK1", {}},   // a line end is never part of a call
      {"RELEASE", {}},  // comments are not calls
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.partial));
    EXPECT_THAT(strings(list.matches(c.partial)), ElementsAreArray(c.calls));
  }
}

// 80 columns hold nine calls of eight characters one blank apart, exactly.
TEST(CheckPartial, TakesAsManyCallsAsFitInTheRow) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "K1AB" + std::to_string(1000 + i) + "\n";
  const MasterList list(text);
  const auto found = list.matches("K1AB");
  ASSERT_EQ(found.size(), 9u);
  EXPECT_EQ(found.front(), "K1AB1000");
  EXPECT_EQ(found.back(), "K1AB1008");
  EXPECT_EQ(list.matches("K1AB", 79).size(), 8u);
}

// The row shows the first calls of the list's order: a call that does not
// fit in what is left ends it, even when a later, shorter one would fit.
TEST(CheckPartial, ACallThatDoesNotFitEndsTheRowSoTheOrderIsKept) {
  std::string text;
  for (int i = 0; i < 8; ++i) text += "K1AB" + std::to_string(1000 + i) + "\n";  // 71 columns
  text += "K1ABCDEFG\nK1\n";
  const auto found = strings(MasterList(text).matches("K1"));
  ASSERT_EQ(found.size(), 8u);
  EXPECT_EQ(found.back(), "K1AB1007");
}

TEST(CheckPartial, ACallLongerThanTheWholeRowIsNeverShown) {
  const MasterList list("K1ABCDEFGHIJ\nK1A\nK1B\n");
  EXPECT_THAT(strings(list.matches("K1", 10)), ElementsAre("K1A", "K1B"));
}

// Odd lines of a master list: CR LF line ends, blanks and tabs around a
// call, lower case, blank lines, a last line without its line end. A line
// that is not a call is left out and noted with its line number.
TEST(CheckPartial, ReadsOddLinesAndLeavesOutWhatIsNotACall) {
  const MasterList list(
      "# comment\r\n"
      "K1AR\r\n"
      "\r\n"
      "  w1aw\t\r\n"
      "W1 AW\n"
      "   \n"
      "K1-AR\n"
      " # not at the start of the line\n"
      "kh6/n1ar");
  EXPECT_EQ(list.size(), 3u);
  EXPECT_THAT(strings(list.matches("1A")), ElementsAre("K1AR", "W1AW", "KH6/N1AR"));
  ASSERT_EQ(list.problems().count(), 3u);
  EXPECT_EQ(list.problems().first()[0].line, 5);
  EXPECT_EQ(list.problems().first()[1].line, 7);
  EXPECT_EQ(list.problems().first()[2].line, 8);
  EXPECT_EQ(list.problems().summary("MASTER.SCP"),
            "MASTER.SCP line 5: not a call sign (and 2 more)");
}

// The index gives what a plain scan of every call gives, for partials of
// every length over a list with many shared pairs and triples.
TEST(CheckPartial, FindsWhatAPlainScanOfEveryCallFinds) {
  std::vector<std::string> calls;
  std::string text;
  unsigned seed = 12345;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  const std::string letters = "AKNW", digits = "0136", tail = "ABKXZ/";
  for (int i = 0; i < 3000; ++i) {
    std::string call(1, letters[next(4)]);
    if (next(2) != 0) call += letters[next(4)];
    call += digits[next(4)];
    for (unsigned n = 1 + next(3); n > 0; --n) call += tail[next(6)];
    calls.push_back(call);
    text += (next(3) == 0 ? "  " : "") + call + (next(2) == 0 ? "\r\n" : "\n");
  }
  const MasterList list(text);
  ASSERT_EQ(list.size(), calls.size());
  std::vector<std::string> partials = {"A", "/", "K1", "AA", "/Z", "A1A", "KK0", "0AB", "N3Z/"};
  for (int i = 0; i < 200; ++i) {
    const std::string& c = calls[next(3000)];
    const std::size_t at = next(static_cast<unsigned>(c.size()));
    partials.push_back(c.substr(at, 1 + next(static_cast<unsigned>(c.size() - at))));
  }
  for (const std::string& partial : partials) {
    SCOPED_TRACE(partial);
    std::vector<std::string> expected;
    for (const std::string& c : calls)
      if (c.find(partial) != std::string::npos) expected.push_back(c);
    EXPECT_THAT(strings(list.matches(partial, 1 << 30)), ElementsAreArray(expected));
  }
}

TEST(CheckPartial, BinaryBytesGiveNoCallAndNoCrash) {
  std::string bytes;
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 37 + 11) % 256);
  const MasterList list(bytes);
  for (std::string_view call : list.matches("A")) EXPECT_NE(call.find('A'), std::string_view::npos);
}

TEST(CheckPartial, LoadReadsTheFileOrSaysWhyNot) {
  console::testing::TempDir dir;
  dir.write("MASTER.SCP", std::string(kList));
  dir.write("EMPTY.SCP", "");
  dir.write("COMMENTS.SCP", "#\n# Release 2023.05.02.00\n#\n");
  std::string error;

  const auto list = MasterList::load(dir.file("MASTER.SCP"), error);
  ASSERT_TRUE(list.has_value()) << error;
  EXPECT_EQ(list->size(), 9u);

  EXPECT_FALSE(MasterList::load(dir.file("MISSING.SCP"), error).has_value());
  EXPECT_EQ(error, "cannot read " + dir.file("MISSING.SCP") + ": No such file or directory");
  for (const char* name : {"EMPTY.SCP", "COMMENTS.SCP"}) {
    EXPECT_FALSE(MasterList::load(dir.file(name), error).has_value());
    EXPECT_EQ(error, dir.file(name) + " holds no call");
  }
}

// The views stay good when the list is moved, as when load() returns it.
TEST(CheckPartial, MatchesOfAMovedListStayValid) {
  MasterList small("K1A\n");
  const auto before = small.matches("K1");
  MasterList moved(std::move(small));
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(before[0], "K1A");
  EXPECT_THAT(strings(moved.matches("K1")), ElementsAre("K1A"));
}

TEST(PartialRow, LaysTheCallsOutOneBlankApartWithTheirColumns) {
  const PartialRow row = lay_out_partial_row({"K1AR", "N1AR", "DL1AR"});
  EXPECT_EQ(row.text, "K1AR N1AR DL1AR" + std::string(65, ' '));
  ASSERT_EQ(row.calls.size(), 3u);
  EXPECT_EQ(row.calls[0].column, 1);
  EXPECT_EQ(row.calls[1].column, 6);
  EXPECT_EQ(row.calls[2].column, 11);
  EXPECT_EQ(row.calls[2].call, "DL1AR");

  const PartialRow empty = lay_out_partial_row({});
  EXPECT_EQ(empty.text, std::string(80, ' '));
  EXPECT_THAT(empty.calls, IsEmpty());
}

TEST(PartialRow, AFullRowEndsAtColumn80AndLeavesOutWhatDoesNotFit) {
  std::vector<std::string_view> calls(10, "K1AB1000");  // nine fit exactly
  const PartialRow row = lay_out_partial_row(calls);
  ASSERT_EQ(row.text.size(), 80u);
  ASSERT_EQ(row.calls.size(), 9u);
  EXPECT_EQ(row.calls.back().column, 73);
  EXPECT_EQ(row.text.substr(72), "K1AB1000");
}

// The installed Debian list, when there: read without a problem, and a few
// of its known calls found.
TEST(CheckPartial, TheDebianMasterList) {
  const std::string path = std::string(HAMRADIO_FILES_DIR) + "/MASTER.SCP";
  if (::access(path.c_str(), R_OK) != 0) GTEST_SKIP() << path << " is not installed";
  std::string error;
  const auto list = MasterList::load(path, error);
  ASSERT_TRUE(list.has_value()) << error;
  EXPECT_TRUE(list->problems().empty()) << list->problems().summary(path);
  for (std::string_view call : {"W1AW", "K3LR", "N1MM", "VE3EJ", "KH6LC"}) {
    const auto found = strings(list->matches(call));
    EXPECT_THAT(found, ::testing::Contains(std::string(call)));
    for (const std::string& f : found) EXPECT_NE(f.find(call), std::string::npos) << f;
  }
}

}  // namespace
}  // namespace aids
