/*
 * Checks how a set of nine CW messages is built and what each one keys. A set comes from the
 * defaults, a text or a file, together with a setup that holds the station's exchange and whether
 * serial numbers are on. Faults in either are reported while the set is built, as an empty result
 * with an exact error text. The values of a contact come in only later, when a message is keyed.
 */
#include "aids/cw_messages.h"

#include <gtest/gtest.h>

#include <string>

#include "console/testing/fakes.h"

namespace aids {
namespace {

// The serial has fewer than three digits, so the expected texts show it padded, as 007.
const CwMacroValues kValues = {.my_call = "K2XX", .call = "W1AW", .op = "N2OP", .serial = 7};

CwMessageSetup with(std::optional<std::string> exchange, bool serials) {
  return {.my_exchange = std::move(exchange), .serials = serials};
}

// Every message of a set as keyed with kValues, 1 to 9.
std::vector<std::string> all_keyed(const CwMessages& m, const CwMacroValues& v = kValues) {
  std::vector<std::string> keyed;
  for (int n = 1; n <= kCwMessages; ++n) keyed.push_back(m.keyed(n, v));
  return keyed;
}

TEST(CwMessages, TheDefaultsWithAndWithoutTheStationsExchange) {
  std::string error;
  const auto plain = CwMessages::defaults({}, error);
  ASSERT_TRUE(plain) << error;
  EXPECT_EQ(all_keyed(*plain),
            (std::vector<std::string>{"CQ TEST K2XX K2XX TEST", "W1AW 5NN", "TU K2XX", "K2XX",
                                      "W1AW", "AGN?", "5NN", "QRZ?", "W1AW?"}));
  // The exchange is itself a template: its {NR} becomes 007, and default messages 2 and 7 then
  // carry 5NN 007 where they had a bare 5NN.
  const auto numbered = CwMessages::defaults(with("5NN {NR}", true), error);
  ASSERT_TRUE(numbered) << error;
  EXPECT_EQ(numbered->keyed(2, kValues), "W1AW 5NN 007");
  EXPECT_EQ(numbered->keyed(7, kValues), "5NN 007");
}

TEST(CwMessages, MacrosFilledInWithoutCwdaemonsCommandCharacters) {
  std::string error;
  // The text mixes comments, an empty line, a CR LF end and a tab after the number; none of them
  // may show up in what is keyed.
  const auto m = CwMessages::parse(
      "# the contest's messages\n"
      "1 CQ {MYCALL} {MYCALL} TEST\n"
      "  # a comment after blanks\n"
      "\n"
      "2 {CALL} {EXCH}\r\n"
      "3\tTU {OP} {RST} ++QRZ--\n"
      "4 {NR} {NR}\n",
      with("{RST} {NR} {MYCALL}", true), error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->keyed(1, kValues), "CQ K2XX K2XX TEST");
  // {EXCH} is expanded and so are the macros inside it: 5NN, then 007, then K2XX. The CR at the
  // end of the line is gone.
  EXPECT_EQ(m->keyed(2, kValues), "W1AW 5NN 007 K2XX");
  // The message's own + and - are cwdaemon's speed changes, kept.
  EXPECT_EQ(m->keyed(3, kValues), "TU N2OP 5NN ++QRZ--");
  // Three digits are a minimum width: 1234 is keyed in full, not cut.
  EXPECT_EQ(m->keyed(4, {.serial = 1234}), "1234 1234");
  // What the operator typed or gave loses what cwdaemon would act on.
  EXPECT_EQ(m->keyed(2, {.my_call = "K2<X>", .call = "W1+AW-", .serial = 12}), "W1AW 5NN 012 K2X");
  // The file gives the whole set: what it does not list keys nothing.
  EXPECT_TRUE(m->has(4));
  EXPECT_FALSE(m->has(5));
  EXPECT_EQ(m->keyed(5, kValues), "");
  EXPECT_FALSE(m->has(0));
  EXPECT_FALSE(m->has(10));
}

TEST(CwMessages, ABadFileIsRefusedWithTheLineNamed) {
  struct Case {
    std::string text;
    CwMessageSetup setup;
    std::string error;
  } cases[] = {
      {"1 CQ\nCQ TEST\n", {}, "line 2: not a message: a number from 1 to 9, a blank and its text"},
      {"0 CQ\n", {}, "line 1: not a message: a number from 1 to 9, a blank and its text"},
      {"10 CQ\n", {}, "line 1: not a message: a number from 1 to 9, a blank and its text"},
      {"1CQ\n", {}, "line 1: not a message: a number from 1 to 9, a blank and its text"},
      {"1 CQ\n#\n1 TEST\n", {}, "line 3: message 1 is given twice (first on line 1)"},
      {"5\n", {}, "line 1: message 5 has no text"},
      {"5   \n", {}, "line 1: message 5 has no text"},
      {"2 CQ \x1b"
       "4\n",
       {},
       "line 1: message 2 holds a character that is not printable ASCII"},
      {"2 CQ \xc3\xa9\n", {}, "line 1: message 2 holds a character that is not printable ASCII"},
      {"3 TU {MYCAL}\n",
       {},
       "line 1: message 3: unknown macro {MYCAL} (the macros are {MYCALL} {CALL} {EXCH} {NR} "
       "{OP} {RST})"},
      {"3 TU {call}\n",
       {},
       "line 1: message 3: unknown macro {call} (the macros are {MYCALL} {CALL} {EXCH} {NR} "
       "{OP} {RST})"},
      {"3 TU {MYCALL\n", {}, "line 1: message 3: a '{' without its '}'"},
      {"2 {CALL} 5NN {NR}\n", {}, "line 1: message 2: {NR} needs serial numbers on"},
      {"2 {CALL} {EXCH}\n",
       {},
       "line 1: message 2: {EXCH} needs the station's exchange given (--my-exchange)"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(CwMessages::parse(c.text, c.setup, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(CwMessages, TheStationsExchangeMayUseEveryMacroButItself) {
  std::string error;
  EXPECT_FALSE(CwMessages::defaults(with("5NN {NR}", false), error));
  EXPECT_EQ(error, "the exchange '5NN {NR}': {NR} needs serial numbers on");
  // Serials are on here, so the self reference is the only fault left to report.
  EXPECT_FALSE(CwMessages::defaults(with("{EXCH}", true), error));
  EXPECT_EQ(error, "the exchange '{EXCH}': {EXCH} inside the exchange itself");
  // The literal is split because a hex escape takes every hex digit that follows: joined, the 5
  // would become part of the escape.
  EXPECT_FALSE(CwMessages::defaults(with("5NN\x1b"
                                         "5",
                                         false),
                                    error));
  EXPECT_EQ(error,
            "the exchange '5NN\x1b"
            "5' holds a character that is not printable ASCII");
  // Message 1 does not use {EXCH}, yet the bad exchange is refused all the same.
  EXPECT_FALSE(CwMessages::parse("1 CQ\n", with("1D {X}", false), error));
  EXPECT_EQ(error,
            "the exchange '1D {X}': unknown macro {X} (the macros are {MYCALL} {CALL} {EXCH} "
            "{NR} {OP} {RST})");
}

TEST(CwMessages, LoadNamesTheFile) {
  console::testing::TempDir dir;
  dir.write("cw.txt", "1 CQ {MYCALL}\n2 {BAD}\n");
  std::string error;
  EXPECT_FALSE(CwMessages::load(dir.file("cw.txt"), {}, error));
  EXPECT_EQ(error, dir.file("cw.txt") +
                       " line 2: message 2: unknown macro {BAD} (the macros are {MYCALL} {CALL} "
                       "{EXCH} {NR} {OP} {RST})");
  EXPECT_FALSE(CwMessages::load(dir.file("absent.txt"), {}, error));
  EXPECT_EQ(error, "cannot read " + dir.file("absent.txt") + ": No such file or directory");
  // The exchange's fault is its own, not the file's.
  EXPECT_FALSE(CwMessages::load(dir.file("cw.txt"), with("{NR}", false), error));
  EXPECT_EQ(error, "the exchange '{NR}': {NR} needs serial numbers on");
  dir.write("good.txt", "1 CQ {MYCALL}\n");
  const auto m = CwMessages::load(dir.file("good.txt"), {}, error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->keyed(1, kValues), "CQ K2XX");
}

}  // namespace
}  // namespace aids
