// contest_setup in a real pseudo-terminal, from its banner to its stop
// notice: the files it leaves and the last screen in the shell.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "console/testing/fakes.h"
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
// contest was gone. Its copy HAMDES.BAK gets it back.
TEST(SetupSession, CtrlCAtTheFirstQuestionKeepsTheContestInItsCopy) {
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
  EXPECT_EQ(dir.read("HAMDES.BAK"), contest);
  EXPECT_EQ(dir.read("HM20.DAT"), log);

  // Copied back, the contest is there again: the logger loads its contact.
  dir.write("HAMDES.DAT", dir.read("HAMDES.BAK"));
  TmuxSession s("logger", in_directory(dir.path()));
  ASSERT_TRUE(s.wait_for("ENTER NEW BAND:"));
  s.type("20");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for("K2  AB      NNJ  599 PH 01-15-85 14:02"));
  s.press("F8");
  expect_end(s, 0);
}

}  // namespace
