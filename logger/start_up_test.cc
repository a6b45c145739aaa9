#include "logger/start_up.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "console/testing/fault_sweep.h"
#include "console/testing/program_end.h"
#include "contest/cleanup_journal.h"
#include "contest/contest_file.h"
#include "contest/testing/file_bytes.h"
#include "logger/logger.h"
#include "logger/main_loop.h"
#include "logger/run_logger.h"
#include "logger/testing/band_fixture.h"

namespace logger {
namespace {

using console::Error;
using console::ProgramEnd;

const std::string kWelcome = "WELCOME TO QUORVEL'S LOG AND DUPE PROGRAM";

std::string row(std::string s) {
  s.resize(80, ' ');
  return s;
}

using contest::testing::kEmptyBandLog;
using contest::testing::kMarker;
using testing::record;

// HAMDES.DAT as contest_setup writes it, with the band list `bands`.
std::string contest_file(const std::string& description, const std::vector<std::string>& bands,
                         int dupe_sheet_kind = 0, int exchange_code = 1) {
  return contest::testing::ContestFile{.description = description,
                                       .dupe_sheet_kind = dupe_sheet_kind,
                                       .exchange_code = exchange_code,
                                       .bands = bands}
      .bytes();
}

class StartUp : public ::testing::Test {
 protected:
  // A contest with the band list `bands`, each with an empty band log file.
  void contest(const std::vector<std::string>& bands,
               const std::string& description = "TEST CONTEST") {
    tc.dir.write("HAMDES.DAT", contest_file(description, bands));
    for (const std::string& b : bands) tc.dir.write("HM" + b + ".DAT", kEmptyBandLog);
  }
  console::Screen& screen() { return tc.console.screen; }
  // Runs the start-up; false when it stopped waiting for a key.
  bool start(const std::string& typed) {
    tc.keys.type(typed);
    try {
      start_up(lg);
      return true;
    } catch (const console::testing::KeysExhausted&) {
      return false;
    }
  }
  // The run-time error that ends the start-up; none when it ends in
  // another way, or returns.
  std::optional<Error> failure(const std::string& typed) {
    tc.keys.type(typed);
    try {
      return console::testing::error_of([&] { start_up(lg); });
    } catch (const console::testing::KeysExhausted&) {
      ADD_FAILURE() << "waiting for a key after " << typed;
      return std::nullopt;
    }
  }

  console::testing::TestConsole tc;
  Logger lg{tc.console};
};

TEST_F(StartUp, BannerDescriptionAndBandPrompt) {
  contest({"160", "80", "40", "20"});
  EXPECT_FALSE(start(""));
  EXPECT_EQ(screen().row_text(6), row(std::string(19, ' ') + kWelcome));
  EXPECT_EQ(screen().row_text(8), row(std::string(34, ' ') + "Version 6.0"));
  EXPECT_EQ(screen().row_text(11), row(std::string(14, ' ') + contest::kMakersNotice1));
  EXPECT_EQ(screen().row_text(12), row(std::string(30, ' ') + contest::kMakersNotice2));
  EXPECT_EQ(screen().row_text(16), row(std::string(30, ' ') + "MAIN CONTROL PROGRAM "));
  EXPECT_EQ(screen().row_text(22), row("TEST CONTEST"));
  EXPECT_EQ(screen().row_text(23), row("ENTER NEW BAND:"));
  for (int r : {1, 2, 3, 4, 5, 7, 9, 10, 13, 14, 15, 17, 18, 19, 20, 21, 24, 25}) {
    EXPECT_EQ(screen().row_text(r), row("")) << "row " << r;
  }
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(screen().row_attributes(r), std::string(80, '\x07')) << "row " << r;
  }
  // The answer is typed right after the colon.
  EXPECT_EQ(screen().cursor_row(), 23);
  EXPECT_EQ(screen().cursor_col(), 16);
  // The settings are read before the prompt.
  EXPECT_EQ(lg.settings.description, "TEST CONTEST");
  EXPECT_EQ(lg.settings.dupe_sheet_kind, 0);
  EXPECT_EQ(lg.settings.exchange_code, 1);
  EXPECT_EQ(lg.settings.exchange_heading, "SECT");
  EXPECT_EQ(lg.settings.aux_heading1, "NAME");
  EXPECT_EQ(lg.settings.aux_heading2, "QTH");
}

TEST_F(StartUp, IllegalBandMovesTheScreenUpOneRow) {
  contest({"160", "80", "40", "20"});
  EXPECT_FALSE(start("15\r"));
  EXPECT_EQ(screen().row_text(5), row(std::string(19, ' ') + kWelcome));
  EXPECT_EQ(screen().row_text(7), row(std::string(34, ' ') + "Version 6.0"));
  EXPECT_EQ(screen().row_text(10), row(std::string(14, ' ') + contest::kMakersNotice1));
  EXPECT_EQ(screen().row_text(11), row(std::string(30, ' ') + contest::kMakersNotice2));
  EXPECT_EQ(screen().row_text(15), row(std::string(30, ' ') + "MAIN CONTROL PROGRAM "));
  EXPECT_EQ(screen().row_text(21), row("TEST CONTEST"));
  // The description is written over the scrolled prompt line, the prompt
  // over the message.
  EXPECT_EQ(screen().row_text(22), row("TEST CONTESTND:15"));
  EXPECT_EQ(screen().row_text(23), row("ENTER NEW BAND:"));
  EXPECT_EQ(screen().row_text(24), row(""));
  EXPECT_EQ(screen().cursor_row(), 23);
  EXPECT_EQ(screen().cursor_col(), 16);
}

TEST_F(StartUp, EveryIllegalBandMovesTheScreenUpOneMoreRow) {
  contest({"160", "80", "40", "20"});
  EXPECT_FALSE(start("15\r9\r\r"));
  EXPECT_EQ(screen().row_text(3), row(std::string(19, ' ') + kWelcome));
  EXPECT_EQ(screen().row_text(5), row(std::string(34, ' ') + "Version 6.0"));
  EXPECT_EQ(screen().row_text(13), row(std::string(30, ' ') + "MAIN CONTROL PROGRAM "));
  EXPECT_EQ(screen().row_text(19), row("TEST CONTEST"));
  EXPECT_EQ(screen().row_text(20), row("TEST CONTESTND:15"));
  EXPECT_EQ(screen().row_text(21), row("TEST CONTESTND:9"));
  EXPECT_EQ(screen().row_text(22), row("TEST CONTESTND:"));
  EXPECT_EQ(screen().row_text(23), row("ENTER NEW BAND:"));
}

TEST_F(StartUp, ListedBandAcceptedAfterIllegalOnes) {
  contest({"160", "80", "40", "20"});
  EXPECT_TRUE(start("15\r20\r"));
  EXPECT_EQ(lg.band.file_name(), "HM20.DAT");
  EXPECT_EQ(screen().row_text(2), row("HM20.DAT      TEST CONTEST"));
}

TEST_F(StartUp, IllegalBandMessageOnTheRowBelowThePrompt) {
  contest({"20"});
  // The prompt comes back over the message at once; failing the second
  // open of the contest file stops the start-up right after the message.
  tc.disk.fail_open(2, ENOENT);
  EXPECT_EQ(failure("15\r"), Error::kFileNotFound);
  EXPECT_EQ(screen().row_text(22), row("ENTER NEW BAND:15"));
  EXPECT_EQ(screen().row_text(23), row("ILLEGAL BAND "));
  EXPECT_EQ(screen().row_text(21), row("TEST CONTEST"));
  EXPECT_EQ(screen().row_text(5), row(std::string(19, ' ') + kWelcome));
}

TEST_F(StartUp, BandCheckOverTheFirstTwentyEntriesByteForByte) {
  std::vector<std::string> twenty_one;
  for (int i = 1; i <= 21; ++i) twenty_one.push_back("B" + std::to_string(i));
  struct Case {
    const char* name;
    std::vector<std::string> bands;
    std::string typed;
    bool accepted;
  } cases[] = {
      {"fourth of four", {"160", "80", "40", "20"}, "20", true},
      {"first", {"160", "80", "40", "20"}, "160", true},
      {"not listed", {"160", "80", "40", "20"}, "15", false},
      {"listed in upper case", {"2M", "6M"}, "2m", false},
      {"listed in lower case", {"2m"}, "2m", true},
      {"typed with blanks", {"20"}, "  20  ", true},
      {"typed in quotes", {"20"}, "\"20\"", true},
      {"20th band", twenty_one, "B20", true},
      {"21st band", twenty_one, "B21", false},
      {"empty answer", {"160", "80"}, "", false},
      {"empty answer, empty entry listed", {"160", "", "80"}, "", true},
      {"no bands at all", {}, "20", false},
  };
  for (const Case& c : cases) {
    console::testing::TestConsole fresh;
    Logger l(fresh.console);
    fresh.dir.write("HAMDES.DAT", contest_file("BANDS", c.bands));
    for (const std::string& b : c.bands) fresh.dir.write("HM" + b + ".DAT", kEmptyBandLog);
    fresh.keys.type(c.typed + "\r");
    bool accepted = true;
    try {
      start_up(l);
    } catch (const console::testing::KeysExhausted&) {
      accepted = false;
    }
    EXPECT_EQ(accepted, c.accepted) << c.name;
    if (!c.accepted) {
      // The prompt again, one row higher.
      EXPECT_EQ(fresh.console.screen.row_text(21), row("BANDS")) << c.name;
    } else {
      EXPECT_EQ(
          l.band.file_name(),
          "HM" + std::string(c.typed == "\"20\"" || c.typed == "  20  " ? "20" : c.typed) + ".DAT")
          << c.name;
    }
  }
}

TEST_F(StartUp, LoggingScreenAfterTheLoad) {
  contest({"160", "80", "40", "20"});
  tc.dir.write("HM20.DAT", record(' ', "K2", "AB", "A") + record(' ', "W1", "AW", "B") +
                               record(' ', "N2", "AA", "A") + record(' ', "KA2", "A  /M", "C") +
                               record(kMarker, "", "", ""));
  ASSERT_TRUE(start("20\r"));

  EXPECT_EQ(screen().row_text(1),
            row(std::string(19, ' ') + "QUORVEL'S LOGGING AND DUPING PROGRAM"));
  EXPECT_EQ(screen().row_text(2), row("HM20.DAT      TEST CONTEST"));
  EXPECT_EQ(screen().row_text(3), row("SECTIONS WORKED:   3"));
  EXPECT_EQ(screen().row_text(19), row(std::string(79, '-')));
  EXPECT_EQ(screen().row_text(24), row(" 1: UNDO   2: MODE:  3: PRINT  4: PRINT  5:  NEW   "
                                       "6: TIME   7:  NEW   8: STOP "));
  EXPECT_EQ(screen().row_text(25), row("   LAST      PH         LOG      DUPE      BAND      "
                                       "AUTO    OPERATOR          "));
  const std::string labels = "\x07" + std::string(8, '\x70') + "\x07\x07" + std::string(8, '\x70') +
                             "\x07\x07" + std::string(8, '\x70') + "\x07\x07" +
                             std::string(8, '\x70') + "\x07\x07" + std::string(8, '\x70') +
                             "\x07\x07" + std::string(8, '\x70') + "\x07\x07" +
                             std::string(8, '\x70') + "\x07\x07" + std::string(8, '\x70') + "\x07";
  EXPECT_EQ(screen().row_attributes(24), labels);
  EXPECT_EQ(screen().row_attributes(25), labels);
  EXPECT_EQ(screen().row_attributes(1),
            std::string(19, '\x07') + std::string(36, '\x70') + std::string(25, '\x07'));
  // The recent-entries panel: entries 1 to 4 on rows 11 to 14.
  EXPECT_EQ(screen().row_text(11), row(" 1  K2  AB      A    599 PH 01-15-85 14:02"));
  EXPECT_EQ(screen().row_text(14), row(" 4  KA2 A  /M   C    599 PH 01-15-85 14:02"));
  for (int r : {4, 10, 15, 16, 17, 18, 20, 21, 22, 23}) {
    EXPECT_EQ(screen().row_text(r), row("")) << "row " << r;
  }

  // The state the entry line editor starts from.
  EXPECT_EQ(lg.band.last(), 4);
  EXPECT_EQ(lg.band.index().count(), 4);
  EXPECT_EQ(lg.band.worked().count(), 3);
  EXPECT_EQ(lg.band.worked().new_multiplier(3), 0);
  EXPECT_EQ(lg.band.worked().new_multiplier(4), 3);
  EXPECT_EQ(lg.entry.contact.prefix, "KA2 ");
  EXPECT_EQ(lg.entry.contact.suffix, "A  /M  ");
  EXPECT_EQ(lg.entry.contact.exchange, "C   ");
  EXPECT_EQ(lg.modes.mode, "PH");
  EXPECT_FALSE(lg.modes.manual_time);
  EXPECT_EQ(lg.entry.window.current, 1);
  EXPECT_EQ(lg.entry.window.entry_column, 1);
  // F1-F8 deliver Escape and the command letter; F9 and F10 stay empty.
  const char letters[] = "UMLDNTOS";
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(tc.console.keyboard.function_key(k), std::string("\x1b") + letters[k - 1]) << k;
  }
  EXPECT_EQ(tc.console.keyboard.function_key(9), "");
  EXPECT_EQ(tc.console.keyboard.function_key(10), "");
  // No file stays open, and the band log file is unchanged.
  EXPECT_FALSE(tc.console.files.is_open(1));
}

TEST_F(StartUp, EmptyBandShowsZeroMultipliersAndAnEmptyPanel) {
  contest({"20"});
  ASSERT_TRUE(start("20\r"));
  EXPECT_EQ(screen().row_text(3), row("SECTIONS WORKED:   0"));
  for (int r = 4; r <= 18; ++r) EXPECT_EQ(screen().row_text(r), row("")) << "row " << r;
  EXPECT_EQ(lg.band.last(), 0);
  EXPECT_EQ(tc.dir.read("HM20.DAT"), kEmptyBandLog);
}

TEST_F(StartUp, PanelShowsTheLastElevenEntriesNewestOnRow14) {
  contest({"20"});
  std::string bytes;
  for (int i = 1; i <= 12; ++i) {
    bytes += record(' ', "K2", std::string(1, static_cast<char>('A' + i)) + "A", "NNJ");
  }
  tc.dir.write("HM20.DAT", bytes + record(kMarker, "", "", ""));
  ASSERT_TRUE(start("20\r"));
  EXPECT_EQ(screen().row_text(4), row(" 2  K2  CA      NNJ  599 PH 01-15-85 14:02"));
  EXPECT_EQ(screen().row_text(13), row(" 11  K2  LA      NNJ  599 PH 01-15-85 14:02"));
  EXPECT_EQ(screen().row_text(14), row(" 12  K2  MA      NNJ  599 PH 01-15-85 14:02"));
}

TEST_F(StartUp, RestartReadsTheChangedContestFileAndRebuildsTheBand) {
  contest({"20", "40"}, "FIRST CONTEST");
  tc.dir.write("HM20.DAT", record(' ', "K2", "AB", "NNJ") + record(' ', "W1", "AW", "CT") +
                               record(kMarker, "", "", ""));
  ASSERT_TRUE(start("20\r"));
  ASSERT_EQ(lg.band.last(), 2);

  // What the session changed before the restart.
  lg.modes.mode = "CW";
  lg.modes.manual_time = true;
  lg.entry.commit_request = true;
  lg.entry.word.text = "W1A";
  lg.entry.word.length = 3;
  lg.entry.window.lines[1] = "K2AB 599 ";
  lg.entry.window.entry_column = 10;
  lg.modes.operator_call = "N2XYZ";
  lg.entry.contact.rst = "579 ";
  lg.entry.contact.time = "12:00";

  // Another contest in the same directory: new description, prefix dupe
  // sheets, exchange code 4, other bands.
  tc.dir.write("HAMDES.DAT", contest_file("SECOND CONTEST", {"10", "15"}, 1, 4));
  tc.dir.write("HM15.DAT", record(' ', "ZZ1", "AA", "Z14") + record(kMarker, "", "", ""));
  ASSERT_TRUE(start("20\r15\r"));  // 20 is no longer listed

  EXPECT_EQ(lg.settings.description, "SECOND CONTEST");
  EXPECT_EQ(lg.settings.dupe_sheet_kind, 1);
  EXPECT_FALSE(lg.band.suffix_first());
  EXPECT_EQ(lg.settings.exchange_code, 4);
  EXPECT_EQ(lg.band.file_name(), "HM15.DAT");
  EXPECT_EQ(lg.band.last(), 1);
  EXPECT_EQ(lg.band.index().count(), 1);
  EXPECT_EQ(lg.band.worked().count(), 1);
  EXPECT_EQ(lg.band.worked().value(1), "Z14 ");
  EXPECT_EQ(lg.entry.contact.prefix, "ZZ1 ");
  EXPECT_EQ(screen().row_text(2), row("HM15.DAT      SECOND CONTEST"));
  EXPECT_EQ(screen().row_text(3), row("SECTIONS WORKED:   1"));
  EXPECT_EQ(screen().row_text(14), row(" 1  ZZ1 AA      Z14  599 PH 01-15-85 14:02"));
  EXPECT_EQ(screen().row_text(25).substr(11, 8), "  PH    ");
  EXPECT_EQ(screen().row_text(25).substr(51, 8), "  AUTO  ");
  // Reset by the start-up ...
  EXPECT_EQ(lg.modes.mode, "PH");
  EXPECT_FALSE(lg.modes.manual_time);
  EXPECT_FALSE(lg.entry.commit_request);
  EXPECT_EQ(lg.entry.word.text, "");
  EXPECT_EQ(lg.entry.word.length, 0);
  EXPECT_EQ(lg.entry.window.lines[1], "");
  EXPECT_EQ(lg.entry.window.entry_column, 1);
  // ... and kept across it.
  EXPECT_EQ(lg.modes.operator_call, "N2XYZ");
  EXPECT_EQ(lg.entry.contact.rst, "579 ");
  EXPECT_EQ(lg.entry.contact.time, "12:00");
}

TEST_F(StartUp, RunTimeErrors) {
  struct Case {
    const char* name;
    std::string contest;  // HAMDES.DAT, "" for none
    std::vector<std::string> band_files;
    std::string typed;
    Error error;
  } cases[] = {
      {"no contest file", "", {}, "", Error::kFileNotFound},
      {"contest file ends before its six items",
       contest::testing::text_content({"BROKEN OFF", " 0 "}),
       {},
       "",
       Error::kInputPastEnd},
      {"exchange code outside 16 bits",
       contest_file("BIG", {"20"}, 0, 40000),
       {},
       "",
       Error::kOverflow},
      {"listed band without its band log file",
       contest_file("T", {"20", "40"}),
       {"HM20.DAT"},
       "40\r",
       Error::kFileNotFound},
      {"listed band of 7 characters",
       contest_file("T", {"1234567"}),
       {},
       "1234567\r",
       Error::kBadFileNumber},
  };
  for (const Case& c : cases) {
    console::testing::TestConsole fresh;
    Logger l(fresh.console);
    if (!c.contest.empty()) fresh.dir.write("HAMDES.DAT", c.contest);
    for (const std::string& f : c.band_files) fresh.dir.write(f, kEmptyBandLog);
    fresh.keys.type(c.typed);
    std::optional<Error> got;
    try {
      got = console::testing::error_of([&] { start_up(l); });
    } catch (const console::testing::KeysExhausted&) {
    }
    EXPECT_EQ(got, c.error) << c.name;
  }
}

TEST_F(StartUp, MissingBandLogFileIsNotCreated) {
  tc.dir.write("HAMDES.DAT", contest_file("T", {"20", "40"}));
  EXPECT_EQ(failure("40\r"), Error::kFileNotFound);
  EXPECT_FALSE(tc.dir.exists("HM40.DAT"));
}

// Regression: a band log file the operator cannot write opened, showed the
// logging screen, and the first Enter ended the logger with "Disk Write
// Protect", the contact typed lost. Now the band open ends the logger with
// that report, below the band prompt, before the logging screen; the file
// keeps its bytes and no lock file is made.
TEST_F(StartUp, BandThatTakesNoWritesEndsTheLoggerBeforeTheLoggingScreen) {
  for (const mode_t mode : {0444, 0400, 0555}) {
    SCOPED_TRACE(std::to_string(mode));
    console::testing::TestConsole t;
    t.dir.write("HAMDES.DAT", contest_file("TEST CONTEST", {"20"}));
    const std::string band = contest::testing::band_log_of({{.prefix = "K2", .suffix = "AB"}});
    t.dir.write("HM20.DAT", band);
    ASSERT_EQ(::chmod(t.dir.file("HM20.DAT").c_str(), mode), 0);
    t.keys.type("20\r");
    EXPECT_EQ(run_logger(t.console), 1);
    const console::Screen& s = t.console.screen;
    // The banner screen, moved up by the report's line ends: the answer,
    // an empty row, the report and an empty row.
    EXPECT_EQ(s.row_text(3), row(std::string(19, ' ') + kWelcome));
    EXPECT_EQ(s.row_text(19), row("TEST CONTEST"));
    EXPECT_EQ(s.row_text(20), row("ENTER NEW BAND:20"));
    EXPECT_EQ(s.row_text(21), row(""));
    EXPECT_TRUE(console::testing::shows_report(s, "Disk Write Protect"));
    EXPECT_EQ(s.row_text(22).substr(0, 30), "Disk Write Protect at address ");
    EXPECT_EQ(s.row_text(23), row(""));
    EXPECT_EQ(t.dir.read("HM20.DAT"), band);
    EXPECT_FALSE(t.dir.exists("HM20.LCK"));
    EXPECT_FALSE(t.disk.changed_files());
    EXPECT_EQ(t.disk.open_files(), 0);
  }
}

TEST_F(StartUp, DescriptionShownBeforeTheSettingsFailToRead) {
  tc.dir.write("HAMDES.DAT", contest::testing::text_content({"BROKEN OFF", " 0 "}));
  EXPECT_EQ(failure(""), Error::kInputPastEnd);
  EXPECT_EQ(screen().row_text(22), row("BROKEN OFF"));
}

// A second operating position: a logger of its own on the same contest
// directory, as another machine on a shared file system would run it.
struct Position {
  explicit Position(const std::string& directory) : posix(directory) {}
  // Runs the start-up (again); false when it stopped waiting for a key.
  bool start(const std::string& typed) {
    keys.type(typed);
    console.files.close_all();  // what a start-up that ran dry left open
    try {
      start_up(lg);
      return true;
    } catch (const console::testing::KeysExhausted&) {
      return false;
    }
  }
  console::PosixDisk posix;
  console::testing::FaultyDisk disk{posix};
  console::testing::ScriptedKeys keys;
  console::testing::RecordingDisplay display;
  console::testing::FixedClock clock{console::DateTime{1985, 1, 15, 14, 2, 0, 0}};
  console::testing::CapturePrinterPort printer;
  console::Console console{keys, display, clock, disk, printer};
  Logger lg{console};
};

// Regression: two loggers on the same band both wrote the same band log
// file with nothing to stop them, so the contacts of one vanished under the
// other's records and marker, with no message on either screen. A logger
// now holds a lock on its band; a second one that asks for it is told so
// below the band prompt and asked for a band again.
TEST_F(StartUp, SecondLoggerOnTheSameBandIsAskedForABandAgain) {
  contest({"20", "40"});
  const std::string band20 = record(' ', "K2", "AB", "NNJ") + record(kMarker, "K2", "AB", "NNJ");
  tc.dir.write("HM20.DAT", band20);
  ASSERT_TRUE(start("20\r"));
  EXPECT_TRUE(lg.band.locked());

  Position second(tc.dir.path());
  console::Screen& s2 = second.console.screen;
  EXPECT_FALSE(second.start("20\r"));
  // The screen moved up one row, as after an illegal band, and the reason
  // stands below the prompt asked again.
  EXPECT_EQ(s2.row_text(5), row(std::string(19, ' ') + kWelcome));
  EXPECT_EQ(s2.row_text(21), row("TEST CONTEST"));
  EXPECT_EQ(s2.row_text(22), row("TEST CONTESTND:20"));
  EXPECT_EQ(s2.row_text(23), row("ENTER NEW BAND:"));
  EXPECT_EQ(s2.row_text(24), row("HM20.DAT IS IN USE AT ANOTHER POSITION"));
  EXPECT_EQ(s2.row_attributes(24), std::string(80, '\x07'));
  EXPECT_EQ(s2.cursor_row(), 23);
  EXPECT_EQ(s2.cursor_col(), 16);
  EXPECT_FALSE(second.lg.band.locked());

  // The next answer takes the notice away: an illegal band then looks as
  // it always does.
  EXPECT_FALSE(second.start("20\r15\r"));
  EXPECT_EQ(s2.row_text(4), row(std::string(19, ' ') + kWelcome));
  EXPECT_EQ(s2.row_text(21), row("TEST CONTESTND:20"));
  EXPECT_EQ(s2.row_text(22), row("TEST CONTESTND:15"));
  EXPECT_EQ(s2.row_text(23), row("ENTER NEW BAND:"));
  EXPECT_EQ(s2.row_text(24), row(""));

  // Another band is not affected.
  ASSERT_TRUE(second.start("40\r"));
  EXPECT_EQ(second.lg.band.file_name(), "HM40.DAT");
  EXPECT_TRUE(second.lg.band.locked());
  EXPECT_EQ(s2.row_text(2), row("HM40.DAT      TEST CONTEST"));
  EXPECT_EQ(s2.row_text(18), row(""));

  // Nothing but the two empty lock files was written.
  EXPECT_EQ(tc.dir.read("HM20.DAT"), band20);
  EXPECT_EQ(tc.dir.read("HM40.DAT"), kEmptyBandLog);
  EXPECT_TRUE(tc.dir.exists("HM20.LCK"));
  EXPECT_EQ(tc.dir.read("HM20.LCK"), "");
  EXPECT_EQ(tc.dir.read("HM40.LCK"), "");
}

// A band whose clean-up was cut off may be half rewritten: the logger does
// not load it, says below the band prompt that log_cleanup must run first
// and asks for a band again, without holding the band, which log_cleanup
// must then take.
TEST_F(StartUp, BandOfAnInterruptedCleanUpIsAskedForAgain) {
  contest({"20", "40"});
  tc.dir.write("CLEANUP$.TMP", contest::journal_bytes({.file = "HM20.DAT",
                                                       .old_length = kEmptyBandLog.size(),
                                                       .offset = 0,
                                                       .saved = kEmptyBandLog}));
  EXPECT_FALSE(start("20\r"));
  EXPECT_EQ(screen().row_text(23), row("ENTER NEW BAND:"));
  EXPECT_EQ(screen().row_text(24),
            row("HM20.DAT: A CLEAN-UP WAS INTERRUPTED, RUN LOG_CLEANUP FIRST"));
  EXPECT_FALSE(lg.band.locked());
  Position other(tc.dir.path());
  ASSERT_TRUE(other.start("20\r40\r"));
  EXPECT_EQ(other.lg.band.file_name(), "HM40.DAT");
  EXPECT_EQ(tc.dir.read("HM20.DAT"), kEmptyBandLog);
}

TEST_F(StartUp, RestartGivesTheBandUpAtTheBandPrompt) {
  struct Case {
    const char* name;
    std::string keys;  // typed on the logging screen
    bool change_contest;
  } cases[] = {
      {"new band", "\x1bN", false},
      {"changed contest file", "K2AB\r", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console::testing::TestConsole first;
    Logger lg1(first.console);
    first.dir.write("HAMDES.DAT", contest_file("TEST CONTEST", {"20", "40"}));
    first.dir.write("HM20.DAT", kEmptyBandLog);
    first.dir.write("HM40.DAT", kEmptyBandLog);
    first.keys.type("20\r");
    start_up(lg1);
    Position second(first.dir.path());
    EXPECT_FALSE(second.start("20\r"));  // held by the first

    if (c.change_contest)
      first.dir.write("HAMDES.DAT", contest_file("OTHER CONTEST", {"20", "40"}));
    first.keys.type(c.keys);
    EXPECT_THROW(main_loop(lg1), Restart);
    first.console.files.close_all();
    first.keys.type("");
    EXPECT_THROW(start_up(lg1), console::testing::KeysExhausted);  // at the band prompt
    EXPECT_FALSE(lg1.band.locked());

    // Free for the second position, and now held by it.
    EXPECT_TRUE(second.start("20\r"));
    first.console.files.close_all();
    first.keys.type("20\r");
    EXPECT_THROW(start_up(lg1), console::testing::KeysExhausted);
    EXPECT_EQ(first.console.screen.row_text(24), row("HM20.DAT IS IN USE AT ANOTHER POSITION"));
  }
}

TEST_F(StartUp, ProgramEndReleasesTheBand) {
  struct Case {
    const char* name;
    std::string keys;
    int status;  // -1: the keys ran out
    int fail_write;
  } cases[] = {
      {"stop", "20\r\x1bS", 0, 0},
      {"run-time error", "20\rK2AB\r", 1, ENOSPC},
      {"keys run out on the logging screen", "20\r", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console::testing::TestConsole first;
    first.dir.write("HAMDES.DAT", contest_file("TEST CONTEST", {"20"}));
    first.dir.write("HM20.DAT", kEmptyBandLog);
    first.keys.type(c.keys);
    if (c.fail_write != 0) first.disk.fail_write(1, c.fail_write);
    int status = -1;
    try {
      status = run_logger(first.console);
    } catch (const console::testing::KeysExhausted&) {
    }
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(first.disk.open_files(), 0);
    Position second(first.dir.path());
    EXPECT_TRUE(second.start("20\r"));
    EXPECT_TRUE(second.lg.band.locked());
  }
}

TEST_F(StartUp, WithoutALockTheBandIsLoggedAndTheOperatorToldSo) {
  // A read-only contest directory, a file system that keeps no locks: the
  // careful operator keeps logging, and the message row says that nothing
  // keeps a second position off the band.
  for (const int error : {EROFS, EACCES, ENOLCK}) {
    SCOPED_TRACE(error);
    console::testing::TestConsole t;
    Logger l(t.console);
    t.dir.write("HAMDES.DAT", contest_file("TEST CONTEST", {"20"}));
    t.dir.write("HM20.DAT", kEmptyBandLog);
    t.disk.fail_lock(error);
    t.keys.type("20\r");
    start_up(l);
    EXPECT_FALSE(l.band.locked());
    EXPECT_FALSE(t.dir.exists("HM20.LCK"));
    EXPECT_EQ(t.console.screen.row_text(18), row("BAND NOT LOCKED - LOG IT AT ONE POSITION"));
    EXPECT_EQ(t.console.screen.row_attributes(18), std::string(80, '\x07'));
    EXPECT_EQ(t.console.screen.row_text(3), row("SECTIONS WORKED:   0"));
    // The first call's no-match line takes the message row over.
    t.keys.type("K2AB 599 NNJ\r");
    EXPECT_THROW(main_loop(l), console::testing::KeysExhausted);
    EXPECT_EQ(t.console.screen.row_text(18).substr(0, 40),
              " NO MATCH  NO MATCH   NO MATCH          ");
    const std::string band = t.dir.read("HM20.DAT");
    const contest::testing::Record logged{.prefix = "K2", .suffix = "AB"};
    EXPECT_EQ(contest::testing::record_at(band, 1), logged.bytes());
    EXPECT_EQ(contest::testing::record_at(band, 2)[0], kMarker);
  }
}

}  // namespace
}  // namespace logger
