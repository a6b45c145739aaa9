/*
 * Checks CallHistory on short texts given in place, on files in a temporary directory through
 * load(), and on the list that hamradio-files installs. Lookups must keep a call listed with an
 * empty exchange apart from a call that is not listed.
 */
#include "aids/call_history.h"

#include <gtest/gtest.h>

#include <string>

#include "console/testing/fakes.h"

namespace aids {
namespace {

TEST(CallHistory, TheExchangeOfEachCall) {
  const CallHistory h(
      "# call history\n"
      "W1AW,CT\n"
      "k2xx , NNJ ,K2XX,more\r\n"
      "\n"
      "DA0DOM,\n"
      "VE3EJ,ON\n"
      "W1AW,MA\n"
      "KH6/W1AW,PAC\n");
  EXPECT_TRUE(h.problems().empty());
  // Six lines hold a call and W1AW is on two of them, which leaves five; a repeated call is not
  // noted as a problem.
  EXPECT_EQ(h.size(), 5u);
  // In the sorted entries W1A lands on W1AW and W1AWX runs past the end, so both ways for a lookup
  // to miss are tried.
  struct Case {
    std::string call;
    std::optional<std::string_view> exchange;
  } cases[] = {{"W1AW", "CT"},  // listed twice: the first
               {"w1aw", "CT"}, {"K2XX", "NNJ"},       {"VE3EJ", "ON"},         {"KH6/W1AW", "PAC"},
               {"DA0DOM", ""}, {"W1A", std::nullopt}, {"W1AWX", std::nullopt}, {"", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(h.exchange_of(c.call), c.exchange) << c.call;
}

TEST(CallHistory, LinesThatAreNoCallAreNotedByLine) {
  const CallHistory h("W1AW,CT\n,NNJ\nK2 XX,NNJ\nN2AB\n");
  EXPECT_EQ(h.size(), 2u);
  // The summary spells out the first problem and only counts the rest; the blank inside "K2 XX" is
  // the second.
  EXPECT_EQ(h.problems().summary("h.txt"), "h.txt line 2: no call before the ',' (and 1 more)");
  EXPECT_EQ(h.problems().first()[1].line, 3);
  // A line with a call alone has no exchange.
  EXPECT_EQ(h.exchange_of("N2AB"), std::string_view());
}

TEST(CallHistory, LoadRefusesAFileWithNoCall) {
  console::testing::TempDir dir;
  dir.write("empty.txt", "# nothing\n");
  std::string error;
  EXPECT_FALSE(CallHistory::load(dir.file("empty.txt"), error));
  EXPECT_EQ(error, dir.file("empty.txt") + " holds no call");
  EXPECT_FALSE(CallHistory::load(dir.file("absent.txt"), error));
  EXPECT_EQ(error, "cannot read " + dir.file("absent.txt") + ": No such file or directory");
}

TEST(CallHistory, DebiansDokFile) {
  const std::string path = HAMRADIO_FILES_DIR "/WAG_call_history.txt";
  std::string error;
  const auto h = CallHistory::load(path, error);
  // Only a missing file skips the test; any other failure to load is caught by the assertion
  // below.
  if (!h && error.find("No such file") != std::string::npos)
    GTEST_SKIP() << "hamradio-files is not installed";
  ASSERT_TRUE(h) << error;
  EXPECT_EQ(h->problems().summary(path), "");
  // This count and the exchanges below belong to the installed file's contents, so a different
  // list fails here with the code unchanged.
  EXPECT_EQ(h->size(), 4066u);
  EXPECT_EQ(h->exchange_of("DA0A"), "N11");
  EXPECT_EQ(h->exchange_of("DA0RC"), "DARC");
  EXPECT_EQ(h->exchange_of("DA0DOM"), "");
}

}  // namespace
}  // namespace aids
