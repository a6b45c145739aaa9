// The logger's printouts on a printer that is not a file: LPT1.TXT as a
// named pipe that a spooler (a thread of the test) reads, and as a pipe
// that nobody reads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "console/testing/pipe_reader.h"
#include "contest/testing/file_bytes.h"
#include "tests/tmux_session.h"

namespace {

// A contest with band 20, LPT1.TXT a named pipe.
void write_contest(const console::testing::TempDir& dir) {
  dir.write("HAMDES.DAT", contest::testing::ContestFile{.description = "E2E PRINTER CONTEST",
                                                        .dupe_sheet_kind = 0}
                              .bytes());
  dir.write("HM20.DAT", contest::testing::kEmptyBandLog);
  ASSERT_EQ(::mkfifo(dir.file("LPT1.TXT").c_str(), 0600), 0);
}

// Band 20, one contact logged.
void log_one_contact(e2e::TmuxSession& s) {
  ASSERT_TRUE(s.wait_for_row(23, "ENTER NEW BAND:"));
  s.type("20");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for(std::string(79, '-')));
  s.type("k2ab 599 nnj");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(14, " 1  K2  AB      NNJ  599 PH 01-15-85 14:02"));
}

bool is_pipe(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

TEST(LoggerPrinter, SpoolerReadingAPipeGetsEachPrintoutAsAJob) {
  console::testing::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(write_contest(dir));
  console::testing::PipeReader spooler(dir.file("LPT1.TXT"), 2);
  e2e::TmuxSession s("logger", e2e::contest_session(dir.path(), e2e::Clock::kFrozen));
  ASSERT_NO_FATAL_FAILURE(log_one_contact(s));

  s.press("F3");  // the log
  ASSERT_TRUE(spooler.wait_for_printouts(1));
  s.press("F4");  // the dupe sheet
  ASSERT_TRUE(spooler.wait_until_done());
  const std::vector<std::string> printouts = spooler.printouts();
  ASSERT_EQ(printouts.size(), 2u);
  EXPECT_NE(printouts[0].find(" 1     01-15-85 14:02  K2AB       NNJ  599 PH"), std::string::npos)
      << printouts[0];
  EXPECT_EQ(printouts[0].substr(printouts[0].size() - 3), "\x0c\r\n");  // its page end
  EXPECT_NE(printouts[1].find("LAST ENTRY IN LOG:"), std::string::npos) << printouts[1];

  // The logger goes on, and the pipe is still a pipe.
  s.press("F8");
  ASSERT_TRUE(s.wait_for_exit());
  EXPECT_EQ(s.exit_status(), 0);
  EXPECT_TRUE(is_pipe(dir.file("LPT1.TXT")));
}

TEST(LoggerPrinter, PipeThatNobodyReadsEndsTheLoggerWithDeviceTimeout) {
  console::testing::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(write_contest(dir));
  e2e::TmuxSession s("logger", e2e::contest_session(dir.path(), e2e::Clock::kFrozen));
  ASSERT_NO_FATAL_FAILURE(log_one_contact(s));
  const std::string log = dir.read("HM20.DAT");

  s.press("F3");
  // The printer is given five seconds to find a reader.
  ASSERT_TRUE(s.wait_for_exit(std::chrono::seconds(30)));
  EXPECT_EQ(s.exit_status(), 1);
  std::string shown;
  for (const std::string& row : s.rows_with_history()) shown += row + "\n";
  EXPECT_NE(shown.find("Device Timeout at address "), std::string::npos) << shown;
  EXPECT_EQ(dir.read("HM20.DAT"), log);
  EXPECT_TRUE(is_pipe(dir.file("LPT1.TXT")));
}

}  // namespace
