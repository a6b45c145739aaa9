// contest_setup in a real pseudo-terminal, from its banner to its stop
// notice: the files it leaves and the last screen in the shell.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "console/disk.h"
#include "console/testing/fakes.h"
#include "contest/band_lock.h"
#include "contest/testing/file_bytes.h"
#include "tests/tmux_session.h"

namespace {

using e2e::TmuxSession;

const std::string kBandPrompt = "Enter a band (4 chrs max) or -1 to end:";

// Types an answer and Enter, then waits for what the answer should bring.
::testing::AssertionResult answer(TmuxSession& s, const std::string& text,
                                  const std::string& next) {
  s.type(text);
  s.press("Enter");
  return s.wait_for(next);
}

// True when the program's process has ended but tmux has not collected it:
// now and then tmux leaves an ended pane process unreaped, so the pane never
// shows as dead and its exit status is never known.
bool ended_unreaped(TmuxSession& s) {
  std::string pid = s.tmux({"display-message", "-p", "-t", "e2e", "#{pane_pid}"});
  pid.erase(pid.find_last_not_of("\n") + 1);
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string line;
  std::getline(stat, line);
  std::size_t close = line.rfind(')');
  return close != std::string::npos && line.compare(close, 4, ") Z ") == 0;
}

// Waits for the program to end and checks its exit status where tmux has
// collected it (the in-process tests check the status in every case).
void expect_end(TmuxSession& s, int status) {
  auto deadline = std::chrono::steady_clock::now() + e2e::kDefaultTimeout;
  while (!s.exit_status()) {
    if (ended_unreaped(s)) {
      std::fprintf(stderr, "note: tmux did not collect the exit status\n");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));  // its last output
      return;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ADD_FAILURE() << "the program did not end; the screen is:\n" << s.screen();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(s.exit_status(), status);
}

e2e::SessionOptions in_directory(const std::string& directory) {
  e2e::SessionOptions options;
  options.directory = directory;
  return options;
}

// The logger beside setup: a frozen clock, so its entries are known.
e2e::SessionOptions logger_options(const console::testing::TempDir& dir) {
  e2e::SessionOptions o = e2e::SessionOptions().in(dir.path()).frozen_at("1985-01-15 14:02:00");
  o.environment.push_back("TZ=UTC");
  return o;
}

const contest::testing::Record kK2ab{.prefix = "K2", .suffix = "AB"};

// Answers the logger's band prompt and waits for its logging screen.
void log_band(TmuxSession& s, const std::string& band) {
  ASSERT_TRUE(s.wait_for_row(23, "ENTER NEW BAND:"));
  s.type(band);
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(2, contest::testing::pad("HM" + band + ".DAT", 14) + "E2E CONTEST"));
  ASSERT_TRUE(s.wait_for_row(19, std::string(79, '-')));
}

TEST(SetupSession, ThreeBandsFromStartToStop) {
  console::testing::TempDir dir;
  TmuxSession s("contest_setup", in_directory(dir.path()));
  ASSERT_TRUE(s.wait_for("Please type a one line description of the contest:"));
  EXPECT_EQ(s.row(2), "                    WELCOME TO QUORVEL's LOG AND DUPE PROGRAM");
  EXPECT_EQ(s.row(4), "         Version 6.0   Contest logger and dupe checker, free software");
  EXPECT_EQ(s.row(5), "                   under the MIT licence");
  EXPECT_EQ(s.row(7), "          Contest Initialization Program");
  EXPECT_EQ(s.cursor(), std::make_pair(10, 1));

  ASSERT_TRUE(answer(s, "TEST CONTEST", "enter 1 for Prefix, 0 for Suffix:"));
  ASSERT_TRUE(answer(s, "1", "Enter the value:"));
  ASSERT_TRUE(answer(s, "5", "(max 4 chars):"));
  ASSERT_TRUE(answer(s, "SECT", "aux collumn 1 (max 7 chars):"));
  ASSERT_TRUE(answer(s, "NAME", "aux collumn 2 (max 7 chars):"));
  ASSERT_TRUE(answer(s, "QTH", kBandPrompt));
  int row = 10;
  for (const char* band : {"20", "15", "10"}) {
    s.type(band);
    s.press("Enter");
    ASSERT_TRUE(s.wait_for_row(row + 1, kBandPrompt)) << band;
    EXPECT_EQ(s.row(row), kBandPrompt + "   " + band);
    ++row;
  }
  s.type("-1");
  s.press("Enter");
  expect_end(s, 0);

  EXPECT_EQ(
      dir.read("HAMDES.DAT"),
      (contest::testing::ContestFile{.exchange_code = 5, .bands = {"20", "15", "10"}}.bytes()));
  for (const char* name : {"HM20.DAT", "HM15.DAT", "HM10.DAT"})
    EXPECT_EQ(dir.read(name), contest::testing::kEmptyBandLog) << name;

  // The last screen, left in the shell: the summary below the last prompt,
  // an empty row, the stop notice and another empty row.
  std::vector<std::string> rows = s.rows();
  ASSERT_GE(rows.size(), 18u);
  EXPECT_EQ(rows[1], "                    WELCOME TO QUORVEL's LOG AND DUPE PROGRAM");
  EXPECT_EQ(rows[8], " Now enter all Bands to be worked:");
  EXPECT_EQ(rows[9], kBandPrompt + "   20");
  EXPECT_EQ(rows[12], kBandPrompt + "   -1");
  EXPECT_EQ(rows[13], "created: TEST CONTEST");
  EXPECT_EQ(rows[14], " and  3        bands.");
  EXPECT_EQ(rows[15], "");
  EXPECT_TRUE(std::regex_match(rows[16], std::regex("STOP at address [0-9A-F]{4}:[0-9A-F]{4}")))
      << rows[16];
  EXPECT_EQ(rows[17], "");
}

// Ctrl-C from the terminal at the exchange code prompt: the break notice,
// and HAMDES.DAT closed with the two lines answered and its end-of-file byte.
TEST(SetupSession, CtrlCAtTheExchangeCodePrompt) {
  console::testing::TempDir dir;
  TmuxSession s("contest_setup", in_directory(dir.path()));
  ASSERT_TRUE(s.wait_for("Please type a one line description of the contest:"));
  ASSERT_TRUE(answer(s, "TEST CONTEST", "enter 1 for Prefix, 0 for Suffix:"));
  ASSERT_TRUE(answer(s, "1", "Enter the value:"));
  s.press("C-c");
  expect_end(s, 1);
  EXPECT_EQ(dir.read("HAMDES.DAT"), contest::testing::text_file({"TEST CONTEST", " 1 "}));
  EXPECT_FALSE(dir.exists("HM20.DAT"));
  // The notice stands on the row below the prompt, with nothing after it.
  std::vector<std::string> rows = s.rows();
  auto prompt = std::find(rows.begin(), rows.end(), " Enter the value:");
  ASSERT_NE(prompt, rows.end()) << s.screen();
  ASSERT_NE(prompt + 1, rows.end());
  EXPECT_EQ(prompt[1], "*Break*");
  for (auto r = prompt + 2; r != rows.end(); ++r) EXPECT_EQ(*r, "");
}

// The fault this guards: contest_setup started by mistake in a contest
// directory and broken off with Ctrl-C at its first question left an empty
// HAMDES.DAT, and the logger then stopped with "Input past end": the
// contest was gone. Its generation SETUP.001 gets it back with the README's
// command.
TEST(SetupSession, CtrlCAtTheFirstQuestionKeepsTheContestInItsGeneration) {
  console::testing::TempDir dir;
  const std::string contest = contest::testing::ContestFile{.description = "FIELD DAY"}.bytes();
  // An entry and a marker of only its status byte.
  const std::string log =
      contest::testing::band_log({contest::testing::Record{.prefix = "K2", .suffix = "AB"}.bytes(),
                                  std::string(1, contest::testing::kMarker)});
  dir.write("HAMDES.DAT", contest);
  dir.write("HM20.DAT", log);
  {
    TmuxSession s("contest_setup", in_directory(dir.path()));
    ASSERT_TRUE(s.wait_for("Please type a one line description of the contest:"));
    s.press("C-c");
    ASSERT_TRUE(s.wait_for("*Break*"));
    expect_end(s, 1);
  }
  EXPECT_EQ(dir.read("HAMDES.DAT"), contest::testing::text_file({}));
  EXPECT_EQ(dir.read("SETUP.001/HAMDES.DAT"), contest);
  EXPECT_EQ(dir.read("SETUP.001/HM20.DAT"), log);
  EXPECT_EQ(dir.read("HM20.DAT"), log);

  // Copied back, the contest is there again: the logger loads its contact.
  ASSERT_EQ(std::system(("cd '" + dir.path() + "' && cp SETUP.001/* .").c_str()), 0);
  TmuxSession s("logger", in_directory(dir.path()));
  ASSERT_TRUE(s.wait_for("ENTER NEW BAND:"));
  s.type("20");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for("K2  AB      NNJ  599 PH 01-15-85 14:02"));
  s.press("F8");
  expect_end(s, 0);
}

// The fault this guards: setup re-run while a logger worked band 20 wrote
// the marker into HM20.DAT under it; the logger's next contacts went behind
// the marker and loaded as 0 entries. Setup now refuses, changing nothing,
// while the logger logs on.
TEST(SetupSession, RefusedWhileALoggerWorksABandOfTheContest) {
  console::testing::TempDir dir;
  const std::string contest =
      contest::testing::ContestFile{.description = "E2E CONTEST", .bands = {"20", "40"}}.bytes();
  const std::string log = contest::testing::band_log_of({kK2ab});
  dir.write("HAMDES.DAT", contest);
  dir.write("HM20.DAT", log);
  dir.write("HM40.DAT", contest::testing::kEmptyBandLog);

  TmuxSession logger("logger", logger_options(dir));
  ASSERT_NO_FATAL_FAILURE(log_band(logger, "20"));
  {
    TmuxSession s("contest_setup", in_directory(dir.path()));
    ASSERT_TRUE(s.wait_for("HM20.DAT IS IN USE AT ANOTHER POSITION"));
    expect_end(s, 1);
    EXPECT_EQ(s.row(1), "HM20.DAT IS IN USE AT ANOTHER POSITION");
  }
  EXPECT_EQ(dir.read("HAMDES.DAT"), contest);
  EXPECT_EQ(dir.read("HM20.DAT"), log);
  EXPECT_FALSE(dir.exists("SETUP.001"));

  // The logger's next contact is in its band log file.
  logger.type("w1aw 599 ct");
  logger.press("Enter");
  ASSERT_TRUE(logger.wait_for_row(14, " 2  W1  AW      CT   599 PH 01-15-85 14:02"));
  logger.press("F8");
  expect_end(logger, 0);
  EXPECT_EQ(
      dir.read("HM20.DAT"),
      contest::testing::band_log_of(
          {kK2ab, contest::testing::Record{.prefix = "W1", .suffix = "AW", .exchange = "CT"}}));
}

// A logger that takes a band while setup runs keeps it: the band typed in
// the dialogue is refused below its prompt and asked again; and setup holds
// the bands it took until it ends.
TEST(SetupSession, BandTakenByALoggerMeanwhileIsAskedAgain) {
  console::testing::TempDir dir;
  // The logger reads a band list that holds 40; by the time setup starts,
  // the description lists only 20 and there is no HM40.DAT, so setup takes
  // no lock for 40 before its dialogue.
  dir.write(
      "HAMDES.DAT",
      contest::testing::ContestFile{.description = "E2E CONTEST", .bands = {"20", "40"}}.bytes());
  dir.write("HM20.DAT", contest::testing::band_log_of({kK2ab}));
  TmuxSession logger("logger", logger_options(dir));
  ASSERT_TRUE(logger.wait_for_row(23, "ENTER NEW BAND:"));
  dir.write("HAMDES.NEW",
            contest::testing::ContestFile{.description = "E2E CONTEST", .bands = {"20"}}.bytes());
  std::filesystem::rename(dir.file("HAMDES.NEW"), dir.file("HAMDES.DAT"));

  TmuxSession s("contest_setup", in_directory(dir.path()));
  ASSERT_TRUE(s.wait_for("Please type a one line description of the contest:"));
  dir.write("HM40.DAT", contest::testing::kEmptyBandLog);
  ASSERT_NO_FATAL_FAILURE(log_band(logger, "40"));

  // Setup holds band 20 while it asks.
  console::PosixDisk other(dir.path());
  contest::BandLock probe(other);
  EXPECT_EQ(probe.take("HM20.DAT"), contest::BandLock::Result::kInUse);

  ASSERT_TRUE(answer(s, "NEW CONTEST", "enter 1 for Prefix, 0 for Suffix:"));
  ASSERT_TRUE(answer(s, "1", "Enter the value:"));
  ASSERT_TRUE(answer(s, "5", "(max 4 chars):"));
  ASSERT_TRUE(answer(s, "SECT", "aux collumn 1 (max 7 chars):"));
  ASSERT_TRUE(answer(s, "NAME", "aux collumn 2 (max 7 chars):"));
  ASSERT_TRUE(answer(s, "QTH", kBandPrompt));
  s.type("40");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(11, "HM40.DAT IS IN USE AT ANOTHER POSITION"));
  ASSERT_TRUE(s.wait_for_row(12, kBandPrompt));
  s.type("20");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(13, kBandPrompt));
  s.type("-1");
  s.press("Enter");
  expect_end(s, 0);
  EXPECT_EQ(s.row(15), " and  1        bands.");
  const std::string new_contest = contest::testing::ContestFile{
      .description = "NEW CONTEST",
      .exchange_code = 5,
      .bands = {"20"}}.bytes();
  EXPECT_EQ(dir.read("HAMDES.DAT"), new_contest);
  EXPECT_EQ(dir.read("HM40.DAT"), contest::testing::kEmptyBandLog);
  EXPECT_EQ(dir.read("SETUP.001/HM20.DAT"), contest::testing::band_log_of({kK2ab}));
  EXPECT_EQ(probe.take("HM20.DAT"), contest::BandLock::Result::kTaken);
  logger.press("F8");
  expect_end(logger, 0);
}

}  // namespace
