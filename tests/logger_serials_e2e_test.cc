// Serial numbers in a real terminal: two logger positions with --serials on
// the bands 20 and 40 of one serial-number contest, at once, share one
// sequence; a delete leaves its number unused; log_export writes each
// contact with the number its position showed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "tests/program_run.h"
#include "tests/tmux_session.h"

namespace {

void write_contest(const console::testing::TempDir& dir, int exchange_code) {
  dir.write("HAMDES.DAT", contest::testing::ContestFile{.description = "E2E SERIALS CONTEST",
                                                        .dupe_sheet_kind = 0,
                                                        .exchange_code = exchange_code,
                                                        .bands = {"20", "40"}}
                              .bytes());
  dir.write("HM20.DAT", contest::testing::kEmptyBandLog);
  dir.write("HM40.DAT", contest::testing::kEmptyBandLog);
}

// Row 3 with the multiplier count and the number to send from column 31.
std::string row3(int multipliers, int number) {
  std::string row =
      "SECTIONS WORKED:  " + std::string(multipliers < 10 ? " " : "") + std::to_string(multipliers);
  row.resize(30, ' ');
  return row + "NR " + std::to_string(number);
}

// Logs one contact and waits for the number to send after it.
::testing::AssertionResult log_contact(e2e::TmuxSession& s, const std::string& words,
                                       int multipliers, int next) {
  s.type(words);
  s.press("Enter");
  return s.wait_for_row(3, row3(multipliers, next));
}

TEST(LoggerSerials, TwoPositionsShareOneSequenceAndTheExportCarriesTheNumbersShown) {
  console::testing::TempDir dir;
  write_contest(dir, 16);
  const auto position = [&] { return e2e::contest_session(dir.path()).with_args({"--serials"}); };
  e2e::TmuxSession on20("logger", position());
  ASSERT_TRUE(e2e::choose_band(on20, "20"));
  ASSERT_TRUE(on20.wait_for_row(3, row3(0, 1)));
  ASSERT_TRUE(log_contact(on20, "k2ab 599 s1", 1, 2));

  e2e::TmuxSession on40("logger", position());
  ASSERT_TRUE(e2e::choose_band(on40, "40"));
  ASSERT_TRUE(on40.wait_for_row(3, row3(0, 2)));
  ASSERT_TRUE(log_contact(on40, "w1aw 599 s5", 1, 3));

  // The position on 20 stood idle while 2 was given: the call typed
  // brings its number up to date.
  on20.type("ve3xyz ");
  ASSERT_TRUE(on20.wait_for_row(3, row3(1, 3)));
  ASSERT_TRUE(log_contact(on20, "579 s9", 2, 4));
  ASSERT_TRUE(log_contact(on40, "dl1abc s12", 2, 5));

  // VE3XYZ (3) deleted: its number is never given again.
  on20.press("Escape");
  on20.type("E");
  ASSERT_TRUE(on20.wait_for("DELETE WHAT ENTRY NUMBER?"));
  on20.type("2");
  on20.press("Enter");
  ASSERT_TRUE(on20.wait_for_row(18, "DELETED VE3XYZ"));
  ASSERT_TRUE(on20.wait_for_row(3, row3(2, 5)));
  ASSERT_TRUE(log_contact(on20, "n2bb 599 s3", 3, 6));
  // An undo shows its number again, and Enter logs the contact with it.
  on40.press("F1");
  ASSERT_TRUE(on40.wait_for_row(18, "DELETED DL1ABC"));
  ASSERT_TRUE(on40.wait_for_row(3, row3(2, 4)));
  on40.press("Enter");
  ASSERT_TRUE(on40.wait_for_row(3, row3(2, 6)));

  for (e2e::TmuxSession* s : {&on20, &on40}) {
    s->press("F8");
    ASSERT_TRUE(s->wait_for_exit());
    EXPECT_EQ(s->exit_status(), 0);
  }
  const std::string serials = dir.read("SERIALS.DAT");
  for (const char* held :
       {"    1 G 20 ", "    2 G 40 ", "    3 D 20 ", "    4 U 40 ", "    5 G 20 ", "    4 G 40 "})
    EXPECT_NE(serials.find(held), std::string::npos) << held << " in\n" << serials;

  // The export: each QSO line with the number its position showed; 3 is
  // nowhere.
  const std::string exporter = e2e::TmuxSession::program_path("log_export");
  e2e::Finished cabrillo = e2e::run_program({exporter, "--call", "W2XYZ", "--contest", "CQ-WPX-CW",
                                             "--category-operator", "SINGLE-OP", "--sent", "#"},
                                            {.directory = dir.path()});
  ASSERT_EQ(cabrillo.status, 0) << cabrillo.err;
  EXPECT_EQ(cabrillo.err, "");
  std::vector<std::string> sent;
  for (const std::string& line : e2e::lines_of(cabrillo.out)) {
    if (!line.starts_with("QSO: ")) continue;
    // QSO: freq mode date time call rst-sent serial-sent call ...
    std::vector<std::string> fields;
    for (std::size_t at = 0; at < line.size();) {
      const std::size_t end = std::min(line.find(' ', at), line.size());
      if (end > at) fields.push_back(line.substr(at, end - at));
      at = end + 1;
    }
    ASSERT_GE(fields.size(), 9u) << line;
    sent.push_back(fields[7] + " " + fields[8]);
  }
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(sent, (std::vector<std::string>{"001 K2AB", "002 W1AW", "004 DL1ABC", "005 N2BB"}))
      << cabrillo.out;

  e2e::Finished adif = e2e::run_program({exporter, "--format", "adif"}, {.directory = dir.path()});
  ASSERT_EQ(adif.status, 0) << adif.err;
  for (const char* field : {"<CALL:4>K2AB ", "<STX:1>1 ", "<STX:1>2 ", "<STX:1>4 ", "<STX:1>5 "})
    EXPECT_NE(adif.out.find(field), std::string::npos) << field << " in\n" << adif.out;
  EXPECT_EQ(adif.out.find("<STX:1>3 "), std::string::npos) << adif.out;
}

TEST(LoggerSerials, SerialsInAContestWithoutSerialNumbersIsAUsageError) {
  console::testing::TempDir dir;
  write_contest(dir, 1);
  const e2e::Finished f = e2e::run_program({e2e::TmuxSession::program_path("logger"), "--serials"},
                                           {.directory = dir.path()});
  EXPECT_EQ(f.status, 2);
  EXPECT_EQ(f.err,
            "logger: option '--serials': this contest has no serial numbers (exchange code 1) "
            "(see 'logger --help')\n");
  EXPECT_FALSE(dir.exists("SERIALS.DAT"));
}

}  // namespace
