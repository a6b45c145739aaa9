// log_cleanup in a real pseudo-terminal: a band log file changed with a text
// editor is turned back into 55-byte records, and logger then loads it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "tests/program_run.h"
#include "tests/tmux_session.h"

namespace {

using contest::testing::kK2ab;
using contest::testing::kVe3xyz;
using contest::testing::kW1aw;
using contest::testing::Record;

const std::string kCrLf = "\r\n";

// A record's text line as an editor saves it, without its trailing blanks.
std::string edited_line(const Record& r) {
  std::string line = r.text_line();
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// A record's line typed by hand: the fields up to the time, the six blanks
// of the ninth field and the operator call sign whole, however long.
std::string typed_line(Record r) {
  const std::string op = r.op;
  r.op = "";
  return edited_line(r) + std::string(6, ' ') + op;
}

// HM20.DAT after an edit: the operator fixed entry 2 (the editor dropped the
// trailing blanks of every line), typed entry 3 by hand with an operator of
// 14 characters, and saved without the marker line and without an
// end-of-file byte. The file is no longer made of 55-byte records.
const std::string kEdited =
    edited_line(kK2ab) + kCrLf + edited_line(kW1aw) + kCrLf + typed_line(kVe3xyz) + kCrLf;

// The same log as standard records: blank status, fields by position,
// operator cut to 13 characters, the marker of code 25 and blanks, and the
// zero rest of the last 128-byte block.
const std::string kCleaned = contest::testing::band_log(
    {kK2ab.bytes(), kW1aw.bytes(), kVe3xyz.bytes(), contest::testing::kBlankMarkerRecord});

// TEST CONTEST, prefix dupe sheets, sections, the band 20.
const std::string kContest = contest::testing::ContestFile{}.bytes();

// A session in `dir` (set member by member: -Wextra warns about the members
// a designated initializer leaves out).
e2e::SessionOptions in_directory(const console::testing::TempDir& dir,
                                 const std::string& fake_time = "") {
  e2e::SessionOptions options;
  options.directory = dir.path();
  options.fake_time = fake_time;
  return options;
}

// Checks the exit status of an ended program. tmux 3.3 now and then marks
// a pane dead without ever recording its status (seen even for
// sh -c 'exit 3'); the status is checked whenever tmux has it, and the
// screen and the files say the rest.
void expect_status(const e2e::TmuxSession& s, int expected) {
  for (int tries = 0; tries < 50; ++tries) {
    if (const auto status = s.exit_status()) {
      EXPECT_EQ(*status, expected);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Runs log_cleanup on HM20.DAT in `dir` up to its end.
void clean_up(const console::testing::TempDir& dir) {
  e2e::TmuxSession s("log_cleanup", in_directory(dir));
  // Rows are read without their trailing blanks, so the prompt shows
  // without its blank until the answer is typed.
  ASSERT_TRUE(s.wait_for("ENTER SOURCE FILE NAME:"));
  EXPECT_EQ(s.row(1), " Clean-up routine");
  s.type("HM20.DAT");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for("HAS BEEN CLEANED"));
  ASSERT_TRUE(s.wait_for_exit());
  expect_status(s, 0);
  // The last screen stays in the shell.
  EXPECT_EQ(s.row(3), "ENTER SOURCE FILE NAME: HM20.DAT");
  EXPECT_EQ(s.row(4), "FILE HM20.DAT HAS BEEN CLEANED, IT IS NOW A STANDARD HAM FILE.");
}

TEST(CleanupSession, TextEditedBandLogBecomesStandardRecords) {
  console::testing::TempDir dir;
  dir.write("HM20.DAT", kEdited);
  clean_up(dir);
  EXPECT_EQ(dir.read("HM20.DAT"), kCleaned);
  // Only the source is left, and the empty lock files of its band and of
  // the journal: the journal kept while it was rewritten is gone.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"CLEANUP$.LCK", "HM20.DAT", "HM20.LCK"}));
  EXPECT_EQ(dir.read("HM20.LCK"), "");
}

// The fault this guards: an edited band log saved with LF line ends (as
// editors here save it) was garbled and reported as cleaned, and the
// rename that replaced the file turned a symbolic link into a regular file
// and a mode of 0600 into 0644. The same edit with LF ends, reached through
// a link, cleans to the same bytes in the file the link points at.
TEST(CleanupSession, LfEditedLogThroughALinkKeepsTheLinkAndTheMode) {
  console::testing::TempDir dir;
  std::string lf = kEdited;
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.replace(at, 2, "\n");
  std::filesystem::create_directory(dir.file("edits"));
  dir.write("edits/hm20.txt", lf);
  std::filesystem::permissions(dir.file("edits/hm20.txt"), std::filesystem::perms(0600));
  std::filesystem::create_symlink("edits/hm20.txt", dir.file("HM20.DAT"));
  clean_up(dir);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("HM20.DAT")));
  EXPECT_EQ(dir.read("edits/hm20.txt"), kCleaned);
  EXPECT_EQ(std::filesystem::status(dir.file("edits/hm20.txt")).permissions(),
            std::filesystem::perms(0600));
}

TEST(CleanupSession, MissingFileReportsAndWritesNothing) {
  console::testing::TempDir dir;
  e2e::TmuxSession s("log_cleanup", in_directory(dir));
  ASSERT_TRUE(s.wait_for("ENTER SOURCE FILE NAME:"));
  s.type("HM20.DAT");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for("File not found at address "));
  ASSERT_TRUE(s.wait_for_exit());
  expect_status(s, 1);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(CleanupSession, LoggerLoadsTheCleanedLog) {
  if (!std::filesystem::exists(e2e::TmuxSession::program_path("logger")))
    GTEST_SKIP() << "logger is not built yet: " << e2e::TmuxSession::program_path("logger");
  console::testing::TempDir dir;
  dir.write("HAMDES.DAT", kContest);
  dir.write("HM20.DAT", kEdited);
  clean_up(dir);
  ASSERT_EQ(dir.read("HM20.DAT"), kCleaned);

  e2e::TmuxSession s("logger", in_directory(dir, "1985-01-15 14:10:00"));
  ASSERT_TRUE(s.wait_for("ENTER NEW BAND:"));
  s.type("20");
  s.press("Enter");
  // The three entries, newest on row 14, as their log lines; three
  // different sections worked.
  ASSERT_TRUE(s.wait_for("VE3 XYZ     ONT  579 CW 01-15-85 14:07"));
  const std::string screen = s.screen();
  EXPECT_NE(screen.find("K2  AB      NNJ  599 PH 01-15-85 14:02"), std::string::npos) << screen;
  EXPECT_NE(screen.find("W1  AW      CT   59  CW 01-15-85 14:05"), std::string::npos) << screen;
  EXPECT_NE(s.row(14).find("VE3 XYZ"), std::string::npos) << screen;
  EXPECT_EQ(s.row(3).rfind("SECTIONS WORKED:", 0), 0u) << screen;
  EXPECT_NE(s.row(3).find('3'), std::string::npos) << screen;
  s.press("F8");
  ASSERT_TRUE(s.wait_for("STOP at address "));
  ASSERT_TRUE(s.wait_for_exit());
  expect_status(s, 0);
  // Loading only reads the band log file.
  EXPECT_EQ(dir.read("HM20.DAT"), kCleaned);
}

// Answers the logger's band prompt with 20.
void answer_band_20(e2e::TmuxSession& logger) {
  ASSERT_TRUE(logger.wait_for("ENTER NEW BAND:"));
  logger.type("20");
  logger.press("Enter");
}

// The fault this guards: with a logger working band 20, log_cleanup on
// HM20.DAT in another terminal said "HAS BEEN CLEANED", and the logger's
// next contact went behind the new marker, gone at the next load. Now the
// clean-up is refused while the logger holds the band, and the file is
// left alone; the contact the logger logs then is kept by a clean-up after
// the logger has left the band.
TEST(CleanupSession, BandThatALoggerWorksIsRefused) {
  console::testing::TempDir dir;
  dir.write("HAMDES.DAT", kContest);
  dir.write("HM20.DAT", kCleaned);
  e2e::TmuxSession logger("logger", in_directory(dir, "1985-01-15 14:10:00"));
  ASSERT_NO_FATAL_FAILURE(answer_band_20(logger));
  ASSERT_TRUE(logger.wait_for("VE3 XYZ     ONT  579 CW 01-15-85 14:07"));

  {
    e2e::TmuxSession s("log_cleanup", in_directory(dir));
    ASSERT_TRUE(s.wait_for("ENTER SOURCE FILE NAME:"));
    s.type("hm20.dat");
    s.press("Enter");
    ASSERT_TRUE(s.wait_for("IS IN USE AT ANOTHER POSITION"));
    ASSERT_TRUE(s.wait_for_exit());
    expect_status(s, 1);
    EXPECT_EQ(s.row(4), "HM20.DAT IS IN USE AT ANOTHER POSITION");
    EXPECT_EQ(dir.read("HM20.DAT"), kCleaned);
  }

  logger.type("w9xyz 599 nnj");
  logger.press("Enter");
  ASSERT_TRUE(logger.wait_for_row(14, " 4  W9  XYZ     NNJ  599 PH 01-15-85 14:10"));
  logger.press("F8");
  ASSERT_TRUE(logger.wait_for_exit());
  const std::string logged = dir.read("HM20.DAT");
  clean_up(dir);
  EXPECT_EQ(contest::testing::record_at(dir.read("HM20.DAT"), 4),
            contest::testing::record_at(logged, 4));
  EXPECT_EQ(contest::testing::record_at(dir.read("HM20.DAT"), 5),
            contest::testing::kBlankMarkerRecord);
}

// A band log edited with short LF lines: its journal is small, its
// records are not.
std::string short_lines(int n) {
  std::string out;
  for (int k = 1; k <= n; ++k) out += " K" + std::to_string(k % 10) + "  AB" + "\n";
  return out;
}

// The fault this guards: a clean-up killed between its rewrite and the
// removal of its copy left the copy, the next run refused with "File
// already open", and the recovery by hand that the help gave garbled the
// file. Here a real log_cleanup is killed half way through writing the
// records (by the file size limit, with SIGXFSZ): the logger and log_export
// refuse the band and say to run log_cleanup, and the next log_cleanup puts
// the file back by itself, says so, and cleans it.
TEST(CleanupSession, CleanUpKilledHalfWayIsPutBackByTheNextRun) {
  console::testing::TempDir dir;
  dir.write("HAMDES.DAT", kContest);
  const std::string edited = short_lines(600);
  dir.write("HM20.DAT", edited);
  {
    // 32 blocks of 512 bytes (of 1024 for bash): more than the journal,
    // less than the 601 records.
    e2e::SessionOptions limited = in_directory(dir);
    limited.args = {"-c", "ulimit -f 32 && exec \"$0\"",
                    e2e::TmuxSession::program_path("log_cleanup")};
    e2e::TmuxSession s("/bin/sh", limited);
    ASSERT_TRUE(s.wait_for("ENTER SOURCE FILE NAME:"));
    s.type("HM20.DAT");
    s.press("Enter");
    ASSERT_TRUE(s.wait_for_exit());
    expect_status(s, 128 + SIGXFSZ);
  }
  ASSERT_TRUE(dir.exists("CLEANUP$.TMP"));
  ASSERT_NE(dir.read("HM20.DAT"), edited);

  e2e::TmuxSession logger("logger", in_directory(dir, "1985-01-15 14:10:00"));
  ASSERT_NO_FATAL_FAILURE(answer_band_20(logger));
  ASSERT_TRUE(
      logger.wait_for_row(24, "HM20.DAT: A CLEAN-UP WAS INTERRUPTED, RUN LOG_CLEANUP FIRST"));

  const e2e::Finished exported =
      e2e::run_program({e2e::TmuxSession::program_path("log_export"), "--call", "N2ZZ", "--sent",
                        "A NNJ", "--dir", dir.path()});
  EXPECT_EQ(exported.status, 1);
  EXPECT_EQ(exported.err,
            "log_export: band 20: band log file HM20.DAT was left half rewritten by an "
            "interrupted clean-up: run log_cleanup\n");

  {
    e2e::TmuxSession s("log_cleanup", in_directory(dir));
    ASSERT_TRUE(s.wait_for("ENTER SOURCE FILE NAME:"));
    s.type("HM20.DAT");
    s.press("Enter");
    ASSERT_TRUE(s.wait_for("HAS BEEN CLEANED"));
    ASSERT_TRUE(s.wait_for_exit());
    expect_status(s, 0);
    EXPECT_EQ(s.row(4), "HM20.DAT PUT BACK AS IT WAS BEFORE AN INTERRUPTED CLEAN-UP");
    EXPECT_EQ(s.row(5), "FILE HM20.DAT HAS BEEN CLEANED, IT IS NOW A STANDARD HAM FILE.");
  }
  EXPECT_FALSE(dir.exists("CLEANUP$.TMP"));
  const std::string cleaned = dir.read("HM20.DAT");
  ASSERT_EQ(cleaned.size(), 33152u);  // 601 records to the end of their last block
  for (int k = 1; k <= 600; ++k)
    ASSERT_EQ(contest::testing::record_at(cleaned, k),
              contest::testing::record_of_text_line(" K" + std::to_string(k % 10) + "  AB"))
        << "record " << k;

  // The logger still at its prompt now loads the band: 600 entries.
  logger.type("20");
  logger.press("Enter");
  ASSERT_TRUE(logger.wait_for_row(14, " 600  K0  AB"));
}

}  // namespace
