// The logger's entry line and command keys in a real terminal: words echoed
// on the entry line, the dupe check on rows 17 and 18, the mode, time-mode,
// operator and stop commands through their function keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "tests/tmux_session.h"

namespace {

// A contest of sections on bands 40 and 20; band 20 holds one entry, K2AB.
void write_contest(const console::testing::TempDir& dir) {
  dir.write("HAMDES.DAT",
            contest::testing::ContestFile{
                .description = "E2E ENTRY CONTEST", .dupe_sheet_kind = 0, .bands = {"40", "20"}}
                .bytes());
  dir.write("HM20.DAT",
            contest::testing::band_log_of(
                {{.prefix = "K2", .suffix = "AB", .date = "01-14-85", .time = "09:30"}}));
}

bool contains(const std::vector<std::string>& rows, const std::string& text) {
  for (const std::string& r : rows)
    if (r.find(text) != std::string::npos) return true;
  return false;
}

TEST(LoggerEntry, DupeCheckAndCommandKeys) {
  console::testing::TempDir dir;
  write_contest(dir);
  e2e::TmuxSession s("logger", e2e::SessionOptions().in(dir.path()).at_time("1985-01-15 14:02:00"));
  ASSERT_TRUE(s.wait_for_row(23, "ENTER NEW BAND:"));
  s.type("20");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for(std::string(79, '-')));

  // A call not in the log: its display form blinks on row 17, the no-match
  // line on row 18.
  s.type("w1aw ");
  ASSERT_TRUE(s.wait_for_row(18, " NO MATCH  NO MATCH   NO MATCH"));
  EXPECT_EQ(s.row(17), "         W1AW");
  EXPECT_EQ(s.row(23), "w1aw");

  // The call of entry 1 again: the dupe warning with its date, time and
  // number; the RST value and the exchange go to their slots.
  s.type("k2ab 579 nnj ");
  ASSERT_TRUE(s.wait_for_row(18, "DUPE DUPE AT  01-14-85 09:30 ( 1)"));
  ASSERT_TRUE(s.wait_for_row(17, "         K2AB           579     NNJ"));
  EXPECT_EQ(s.row(23), "w1aw k2ab 579 nnj");
  EXPECT_NE(s.rows_with_attributes()[16].find("\033[5;7m"), std::string::npos)
      << s.rows_with_attributes()[16];

  // F2 and F6 redraw their labels.
  s.press("F2");
  ASSERT_TRUE(s.wait_for_row(25,
                             "   LAST      CW         LOG      DUPE      BAND      AUTO  "
                             "  OPERATOR"));
  s.press("F6");
  ASSERT_TRUE(s.wait_for_row(25,
                             "   LAST      CW         LOG      DUPE      BAND     MANUAL "
                             "  OPERATOR"));

  // F7: the operator typed key by key, upper-cased, ended by Enter.
  s.press("F7");
  ASSERT_TRUE(s.wait_for_row(18, "ENTER YOUR CALL-SIGN:"));
  s.type("n2xyz");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(18, "NEW OPERATOR: N2XYZ"));

  // An ignored command letter: the word goes on (ESC X, then the rest).
  s.type("w1a");
  s.press("Escape");
  s.type("Xw ");
  ASSERT_TRUE(s.wait_for_row(17, "         W1AW           579     NNJ"));
  EXPECT_EQ(s.row(23), "w1aw k2ab 579 nnj w1aw");

  // F8: the labels go and the program stops with its notice.
  s.press("F8");
  ASSERT_TRUE(s.wait_for_exit());
  EXPECT_EQ(s.exit_status(), 0);
  const std::vector<std::string> rows = s.rows_with_history();
  EXPECT_TRUE(contains(rows, "STOP at address ")) << s.screen();
  EXPECT_FALSE(contains(rows, "OPERATOR")) << s.screen();
}

}  // namespace
