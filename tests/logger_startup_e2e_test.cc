// The logger's start-up in a real terminal: a contest made by contest_setup,
// the banner and band prompt, illegal bands, the logging screen.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "tests/tmux_session.h"

namespace {

std::string row(std::string s) {
  s.resize(80, ' ');
  // Trailing blanks are trimmed by the harness.
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

e2e::SessionOptions in_directory(const std::string& directory) {
  e2e::SessionOptions options;
  options.directory = directory;
  return options;
}

const std::string kWelcome = std::string(19, ' ') + "WELCOME TO QUORVEL'S LOG AND DUPE PROGRAM";

// Answers contest_setup's questions: description, suffix dupe sheets,
// sections, three headings, bands 160, 80, 40 and 20.
void set_up_contest(const std::string& directory) {
  e2e::TmuxSession s("contest_setup", in_directory(directory));
  auto answer = [&s](const char* prompt, const char* text) {
    ASSERT_TRUE(s.wait_for(prompt));
    s.type(text);
    s.press("Enter");
  };
  answer("description of the contest", "E2E TEST CONTEST");
  answer("enter 1 for Prefix, 0 for Suffix:", "0");
  answer("Enter the value:", "1");
  answer("above exchange (max 4 chars):", "SECT");
  answer("aux collumn 1 (max 7 chars):", "NAME");
  answer("aux collumn 2 (max 7 chars):", "QTH");
  // Every band prompt holds the same text: wait for the next one to appear.
  int asked = 0;
  for (const char* band : {"160", "80", "40", "20", "-1"}) {
    ++asked;
    ASSERT_TRUE(s.wait_until([asked](const std::vector<std::string>& rows) {
      int prompts = 0;
      for (const std::string& r : rows) prompts += r.find("or -1 to end:") != std::string::npos;
      return prompts >= asked;
    }));
    s.type(band);
    s.press("Enter");
  }
  ASSERT_TRUE(s.wait_for_exit());
}

TEST(LoggerStartUp, IllegalBandsThenTheLoggingScreen) {
  console::testing::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(set_up_contest(dir.path()));
  ASSERT_TRUE(dir.exists("HAMDES.DAT"));
  ASSERT_TRUE(dir.exists("HM20.DAT"));

  e2e::TmuxSession s("logger", in_directory(dir.path()));
  ASSERT_TRUE(s.wait_for_row(23, "ENTER NEW BAND:"));
  EXPECT_EQ(s.row(6), kWelcome);
  EXPECT_EQ(s.row(8), row(std::string(34, ' ') + "Version 6.0"));
  EXPECT_EQ(s.row(16), row(std::string(30, ' ') + "MAIN CONTROL PROGRAM"));
  EXPECT_EQ(s.row(22), "E2E TEST CONTEST");

  // Each band that is not listed moves the banner up one more row and asks
  // again.
  const char* illegal[] = {"15", "2O", "2"};
  for (int i = 0; i < 3; ++i) {
    s.type(illegal[i]);
    s.press("Enter");
    ASSERT_TRUE(s.wait_for_row(5 - i, kWelcome)) << "after " << illegal[i];
    ASSERT_TRUE(s.wait_for_row(23, "ENTER NEW BAND:")) << "after " << illegal[i];
  }
  // Each description is written over the scrolled prompt line before it.
  EXPECT_EQ(s.row(19), "E2E TEST CONTEST");
  EXPECT_EQ(s.row(20), "E2E TEST CONTEST5");
  EXPECT_EQ(s.row(21), "E2E TEST CONTESTO");
  EXPECT_EQ(s.row(22), "E2E TEST CONTEST");
  EXPECT_EQ(s.cursor(), std::make_pair(23, 16));

  s.type("20");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(1, std::string(19, ' ') + "QUORVEL'S LOGGING AND DUPING PROGRAM"));
  EXPECT_EQ(s.row(2), "HM20.DAT      E2E TEST CONTEST");
  EXPECT_EQ(s.row(3), "SECTIONS WORKED:   0");
  EXPECT_EQ(s.row(19), std::string(79, '-'));
  EXPECT_EQ(s.row(24),
            " 1: UNDO   2: MODE:  3: PRINT  4: PRINT  5:  NEW   6: TIME   7:  NEW   "
            "8: STOP");
  EXPECT_EQ(s.row(25), "   LAST      PH         LOG      DUPE      BAND      AUTO    OPERATOR");
  for (int r : {4, 14, 15, 16, 17, 18, 20, 21, 22, 23}) EXPECT_EQ(s.row(r), "") << "row " << r;
  EXPECT_EQ(s.cursor(), std::make_pair(23, 1));
  EXPECT_FALSE(s.exited());
}

TEST(LoggerStartUp, LabelsAndHeaderInReverseVideo) {
  console::testing::TempDir dir;
  dir.write(
      "HAMDES.DAT",
      contest::testing::ContestFile{.description = "ATTR TEST", .dupe_sheet_kind = 0}.bytes());
  dir.write("HM20.DAT", contest::testing::kEmptyBandLog);

  e2e::TmuxSession s("logger", in_directory(dir.path()));
  ASSERT_TRUE(s.wait_for_row(23, "ENTER NEW BAND:"));
  s.type("20");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for("QUORVEL'S LOGGING AND DUPING PROGRAM"));
  const std::vector<std::string> rows = s.rows_with_attributes();
  const std::vector<std::string> plain = s.rows();
  // Reverse video is the only attribute on these rows: the header and the
  // eight label texts carry it, the gaps do not. The capture drops the
  // blanks at the end of a row, those of the eighth label included.
  const auto reverse_spans = e2e::reverse_video_spans;
  EXPECT_EQ(reverse_spans(rows[0]),
            std::vector<std::string>{"QUORVEL'S LOGGING AND DUPING PROGRAM"})
      << rows[0];
  EXPECT_EQ(reverse_spans(rows[23]),
            (std::vector<std::string>{"1: UNDO ", "2: MODE:", "3: PRINT", "4: PRINT", "5:  NEW ",
                                      "6: TIME ", "7:  NEW ", "8: STOP "}))
      << rows[23];
  EXPECT_EQ(reverse_spans(rows[24]),
            (std::vector<std::string>{"  LAST  ", "  PH    ", "   LOG  ", "  DUPE  ", "  BAND  ",
                                      "  AUTO  ", "OPERATOR", "        "}))
      << rows[24];
  EXPECT_EQ(reverse_spans(rows[1]), std::vector<std::string>{}) << rows[1];
  EXPECT_EQ(plain[1], "HM20.DAT      ATTR TEST");
}

// A band log file marked read-only is refused when the band is opened: the
// report comes below the band prompt, no logging screen is shown to type
// into, and the file and the directory stay as they were.
TEST(LoggerStartUp, BandThatTakesNoWritesIsRefusedAtTheBandPrompt) {
  console::testing::TempDir dir;
  dir.write("HAMDES.DAT", contest::testing::ContestFile{.description = "RO TEST"}.bytes());
  const std::string band = contest::testing::band_log_of({{.prefix = "K2", .suffix = "AB"}});
  dir.write("HM20.DAT", band);
  ASSERT_EQ(::chmod(dir.file("HM20.DAT").c_str(), 0444), 0);

  e2e::TmuxSession s("logger", in_directory(dir.path()));
  ASSERT_TRUE(s.wait_for_row(23, "ENTER NEW BAND:"));
  s.type("20");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_exit());
  EXPECT_EQ(s.exit_status(), 1);
  ASSERT_TRUE(s.wait_for("Disk Write Protect at address "));
  const std::vector<std::string> rows = s.rows();
  for (const std::string& r : rows) EXPECT_EQ(r.find("QUORVEL'S LOGGING"), std::string::npos) << r;
  EXPECT_EQ(dir.read("HM20.DAT"), band);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"HAMDES.DAT", "HM20.DAT"}));
}

TEST(LoggerStartUp, MissingContestFileReportStaysReadable) {
  console::testing::TempDir dir;
  e2e::TmuxSession s("logger", in_directory(dir.path()));
  ASSERT_TRUE(s.wait_for_exit());
  EXPECT_EQ(s.exit_status(), 1);
  ASSERT_TRUE(s.wait_for("File not found at address "));
}

}  // namespace
