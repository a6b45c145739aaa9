// The commit in a real terminal: three contacts (one a dupe) with the clock
// held, a stop, and a second run on the same band that loads them back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "tests/tmux_session.h"

namespace {

using contest::testing::Record;

void write_contest(const console::testing::TempDir& dir) {
  dir.write("HAMDES.DAT",
            contest::testing::ContestFile{
                .description = "E2E COMMIT CONTEST", .dupe_sheet_kind = 0, .bands = {"40", "20"}}
                .bytes());
  dir.write("HM20.DAT", contest::testing::kEmptyBandLog);
}

const std::string kRow1 = " 1  K2  AB      NNJ  599 PH 01-15-85 14:02";
const std::string kRow2 = " 2  W1  AW      CT   579 PH 01-15-85 14:02";
const std::string kRow3 = " 3  K2  AB      NNJ  589 PH 01-15-85 14:02";

TEST(LoggerCommit, ThreeContactsStopAndLoadAgain) {
  console::testing::TempDir dir;
  write_contest(dir);
  {
    e2e::TmuxSession s("logger", e2e::contest_session(dir.path()));
    ASSERT_TRUE(e2e::choose_band(s));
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

  const std::string expected = contest::testing::band_log_of(
      {Record{.prefix = "K2", .suffix = "AB"},
       Record{.prefix = "W1", .suffix = "AW", .exchange = "CT", .rst = "579"},
       Record{.prefix = "K2", .suffix = "AB", .rst = "589"}});
  EXPECT_EQ(dir.read("HM20.DAT"), expected);

  {
    e2e::TmuxSession s("logger", e2e::contest_session(dir.path()));
    ASSERT_TRUE(e2e::choose_band(s));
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
