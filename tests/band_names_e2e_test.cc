// Bands whose names hold a point or a blank (1.8, 40 M) through every
// program in a real terminal: contest_setup creates their band log files,
// the logger logs into them, log_cleanup and log_export find them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "tests/tmux_session.h"

namespace {

using contest::testing::kEmptyBandLog;
using contest::testing::Record;
using e2e::TmuxSession;

::testing::AssertionResult answer(TmuxSession& s, const std::string& text,
                                  const std::string& next) {
  s.type(text);
  s.press("Enter");
  return s.wait_for(next);
}

// The fault this guards: bands typed as 1.8 or 40 M ended contest_setup
// with "Bad file number" after HAMDES.DAT was written; their band log files
// were never made, and the logger said "File not found" for them.
TEST(BandNames, PointAndBlankInABandNameWorkInEveryProgram) {
  console::testing::TempDir dir;
  {
    TmuxSession s("contest_setup", e2e::contest_session(dir.path()));
    ASSERT_TRUE(s.wait_for("Please type a one line description of the contest:"));
    ASSERT_TRUE(answer(s, "TOP BAND TEST", "enter 1 for Prefix, 0 for Suffix:"));
    ASSERT_TRUE(answer(s, "1", "Enter the value:"));
    ASSERT_TRUE(answer(s, "1", "(max 4 chars):"));
    ASSERT_TRUE(answer(s, "SECT", "aux collumn 1 (max 7 chars):"));
    ASSERT_TRUE(answer(s, "NAME", "aux collumn 2 (max 7 chars):"));
    ASSERT_TRUE(answer(s, "QTH", "-1 to end:"));
    for (const char* band : {"1.8", "40 M"}) {
      s.type(band);
      s.press("Enter");
    }
    s.type("-1");
    s.press("Enter");
    ASSERT_TRUE(s.wait_for("STOP at address "));
    ASSERT_TRUE(s.wait_for_exit());
  }
  EXPECT_EQ(dir.read("HAMDES.DAT"),
            (contest::testing::ContestFile{.description = "TOP BAND TEST", .bands = {"1.8", "40 M"}}
                 .bytes()));
  EXPECT_EQ(dir.read("HM1.8.D"), kEmptyBandLog);
  EXPECT_EQ(dir.read("HM40 M.DAT"), kEmptyBandLog);

  // One contact on each band.
  const struct {
    const char* band;
    const char* file;
    const char* typed;
    Record record;
  } logs[] = {
      {"1.8", "HM1.8.D", "k2ab 599 nnj", {.prefix = "K2", .suffix = "AB"}},
      {"40 M",
       "HM40 M.DAT",
       "w1aw 579 ct",
       {.prefix = "W1", .suffix = "AW", .exchange = "CT", .rst = "579"}},
  };
  for (const auto& log : logs) {
    SCOPED_TRACE(log.band);
    TmuxSession s("logger", e2e::contest_session(dir.path()));
    ASSERT_TRUE(s.wait_for_row(23, "ENTER NEW BAND:"));
    s.type(log.band);
    s.press("Enter");
    ASSERT_TRUE(s.wait_for(std::string(79, '-')));
    s.type(log.typed);
    s.press("Enter");
    ASSERT_TRUE(s.wait_until(
        [](const std::vector<std::string>& rows) { return rows[13].rfind(" 1  ", 0) == 0; }));
    s.press("F8");
    ASSERT_TRUE(s.wait_for("STOP at address "));
    ASSERT_TRUE(s.wait_for_exit());
    EXPECT_EQ(dir.read(log.file), contest::testing::band_log_of({log.record}));
  }

  // The clean-up of the band log named as the logger names it.
  {
    TmuxSession s("log_cleanup", e2e::contest_session(dir.path()));
    ASSERT_TRUE(s.wait_for("ENTER SOURCE FILE NAME:"));
    s.type("HM1.8.DAT");
    s.press("Enter");
    ASSERT_TRUE(s.wait_for("FILE HM1.8.DAT HAS BEEN CLEANED"));
    ASSERT_TRUE(s.wait_for_exit());
  }
  EXPECT_EQ(
      dir.read("HM1.8.D"),
      contest::testing::band_log({logs[0].record.bytes(), contest::testing::kBlankMarkerRecord}));

  // Beside the band lock files of the logger, nothing else was made.
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (!e.path().filename().string().ends_with(".LCK")) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"HAMDES.DAT", "HM1.8.D", "HM40 M.DAT"}));

  // The export reads the same files through the same name rule.
  const std::string exporter = TmuxSession::program_path("log_export");
  if (!std::filesystem::exists(exporter)) GTEST_SKIP() << "log_export is not built";
  const std::string command =
      "cd '" + dir.path() + "' && '" + exporter + "' --call W2XYZ --sent '599 NNJ' 2>&1";
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[512];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    EXPECT_EQ(::pclose(p), 0) << out;
  }
  EXPECT_NE(out.find("QSO: 1800 PH 1985-01-15 1402 W2XYZ"), std::string::npos) << out;
  EXPECT_NE(out.find("QSO: 7000 PH 1985-01-15 1402 W2XYZ"), std::string::npos) << out;
}

}  // namespace
