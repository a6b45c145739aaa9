// The commit in a real terminal: three contacts (one a dupe) with the clock
// held, a stop, and a second run on the same band that loads them back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "tests/tmux_session.h"

namespace {

std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// A band log record as the commit writes it, operator field empty.
std::string record(char status, const std::string& prefix, const std::string& suffix,
                   const std::string& exchange, const std::string& rst) {
  return std::string(1, status) + pad(prefix, 4) + pad(suffix, 7) + pad(exchange, 4) + pad(rst, 3) +
         "PH" + "01-15-85" + "14:02" + std::string(6, ' ') + std::string(13, ' ') + "\r\n";
}

std::string blocks(std::string bytes) {
  bytes.resize((bytes.size() + 127) / 128 * 128, '\0');
  return bytes;
}

void write_contest(const console::testing::TempDir& dir) {
  dir.write("HAMDES.DAT",
            blocks("E2E COMMIT CONTEST\r\n 0 \r\n 1 \r\nSECT\r\nNAME\r\nQTH\r\n40\r\n20\r\n\x1a"));
  dir.write("HM20.DAT", blocks("\x19"));
}

e2e::SessionOptions options(const console::testing::TempDir& dir) {
  e2e::SessionOptions o = e2e::SessionOptions().in(dir.path()).at_time("1985-01-15 14:02:00");
  o.environment.push_back("TZ=UTC");
  return o;
}

// Starts the logger on band 20 and waits for the logging screen.
void choose_band(e2e::TmuxSession& s) {
  ASSERT_TRUE(s.wait_for_row(23, "ENTER NEW BAND:"));
  s.type("20");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for(std::string(79, '-')));
}

const std::string kRow1 = " 1  K2  AB      NNJ  599 PH 01-15-85 14:02";
const std::string kRow2 = " 2  W1  AW      CT   579 PH 01-15-85 14:02";
const std::string kRow3 = " 3  K2  AB      NNJ  589 PH 01-15-85 14:02";

TEST(LoggerCommit, ThreeContactsStopAndLoadAgain) {
  console::testing::TempDir dir;
  write_contest(dir);
  {
    e2e::TmuxSession s("logger", options(dir));
    choose_band(s);
    s.type("k2ab 599 nnj");
    s.press("Enter");
    ASSERT_TRUE(s.wait_for_row(14, kRow1));
    EXPECT_EQ(s.row(3), "SECTIONS WORKED:   1");
    s.type("w1aw 579 ct");
    s.press("Enter");
    ASSERT_TRUE(s.wait_for_row(14, kRow2));
    EXPECT_EQ(s.row(13), kRow1);
    EXPECT_EQ(s.row(3), "SECTIONS WORKED:   2");
    // The dupe is warned about and logged all the same.
    s.type("k2ab ");
    ASSERT_TRUE(s.wait_for_row(18, "DUPE DUPE AT  01-15-85 14:02 ( 1)"));
    s.type("589 nnj");
    s.press("Enter");
    ASSERT_TRUE(s.wait_for_row(14, kRow3));
    EXPECT_EQ(s.row(12), kRow1);
    EXPECT_EQ(s.row(13), kRow2);
    s.press("F8");
    ASSERT_TRUE(s.wait_for_exit());
    EXPECT_EQ(s.exit_status(), 0);
  }

  const std::string expected =
      blocks(record(' ', "K2", "AB", "NNJ", "599") + record(' ', "W1", "AW", "CT", "579") +
             record(' ', "K2", "AB", "NNJ", "589") + record('\x19', "K2", "AB", "NNJ", "589"));
  EXPECT_EQ(dir.read("HM20.DAT"), expected);

  {
    e2e::TmuxSession s("logger", options(dir));
    choose_band(s);
    ASSERT_TRUE(s.wait_for_row(14, kRow3));
    EXPECT_EQ(s.row(12), kRow1);
    EXPECT_EQ(s.row(13), kRow2);
    EXPECT_EQ(s.row(3), "SECTIONS WORKED:   2");
    // Either of the two K2AB entries may be the one found.
    s.type("k2ab ");
    ASSERT_TRUE(s.wait_until([](const std::vector<std::string>& rows) {
      return rows[17] == "DUPE DUPE AT  01-15-85 14:02 ( 1)" ||
             rows[17] == "DUPE DUPE AT  01-15-85 14:02 ( 3)";
    }));
    s.type("w1aw ");
    ASSERT_TRUE(s.wait_for_row(18, "DUPE DUPE AT  01-15-85 14:02 ( 2)"));
    s.press("F8");
    ASSERT_TRUE(s.wait_for_exit());
    EXPECT_EQ(s.exit_status(), 0);
  }
  // Loading and looking up write nothing.
  EXPECT_EQ(dir.read("HM20.DAT"), expected);
}

}  // namespace
