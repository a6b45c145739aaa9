#include "logger/store/startup.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "contest/contest_file.h"
#include "logger/contacts/commit.h"
#include "logger/entry/logging_screen.h"
#include "logger/logger.h"
#include "logger/reports/worked_exchanges.h"
#include "logger/store/band_log.h"

namespace logger {
namespace {

// The contest description file is read under the same number as the band
// log file later: the two are never open together.
constexpr int kContestFileNumber = 1;

// Below the band prompt asked again, after the band log file name, when
// another logger holds the band asked for.
constexpr std::string_view kBandInUseMessage = " IS IN USE AT ANOTHER POSITION";
// On the message row of the logging screen when no lock could be had (a
// read-only contest directory, a file system without locks): the operator
// may log, but nothing keeps a second position off the band.
constexpr std::string_view kBandNotLockedMessage = "BAND NOT LOCKED - LOG IT AT ONE POSITION";
static_assert(kBandNotLockedMessage.size() <= 40);

void draw_banner(console::Screen& screen) {
  screen.normal_video();
  screen.clear();
  screen.set_cursor(6, 20);
  console::Print(screen).text("WELCOME TO QUORVEL'S LOG AND DUPE PROGRAM");
  screen.set_cursor(8, 35);
  console::Print(screen).text("Version 6.0").end();
  screen.set_cursor(11, 15);
  console::Print(screen).text(contest::kMakersNotice1).end();
  screen.set_cursor(12, 31);
  console::Print(screen).text(contest::kMakersNotice2).end();
  screen.set_cursor(16, 31);
  console::Print(screen).text("MAIN CONTROL PROGRAM ");
}

// Reads the contest settings and asks for the band until the band list
// holds it; leaves lg.band_file set and the contest file closed. The
// description shows on row 22 before the settings are read, and the band
// list is read only after the answer. A `notice` stands on row 24, below
// the first prompt, until it is answered.
void choose_band(Logger& lg, std::string notice) {
  console::Console& con = lg.con;
  for (;;) {
    contest::Reader reader(con.files, kContestFileNumber);
    contest::Settings& s = lg.settings;
    s.description = reader.description();
    con.screen.set_cursor(22, 1);
    con.print().text(s.description).end();
    reader.read_settings(s);
    s.bands.clear();  // the band list entries examined by the check below

    if (!notice.empty()) {
      con.screen.set_cursor(24, 1);
      con.print().text(notice);
    }
    con.screen.set_cursor(23, 1);
    const std::string band = console::input_text(con.keyboard, con.screen, "ENTER NEW BAND:");
    if (!notice.empty()) {
      // The answer's line end left the cursor on row 24: the notice goes,
      // so what follows finds the row as it would be without it. 79 blanks
      // stop short of the last column, whose write would scroll.
      con.print().text(std::string(79, ' '));
      con.screen.set_cursor(24, 1);
      notice.clear();
    }
    lg.band_file = contest::band_log_file_name(band);

    // Only the first 20 entries of the band list count; names compare byte
    // for byte, so letter case matters.
    bool accepted = false;
    for (std::string entry; s.bands.size() < contest::kMaxBands && reader.next_band(entry);) {
      s.bands.push_back(entry);
      if (contest::band_log_file_name(entry) == lg.band_file) {
        accepted = true;
        break;
      }
    }
    reader.close();
    if (accepted) return;
    // The line end from row 24 scrolls the screen up one row, so the next
    // prompt writes over this message on row 23.
    con.print().text("ILLEGAL BAND ").end();
  }
}

}  // namespace

void start_up(Logger& lg) {
  console::Console& con = lg.con;
  console::Files& files = con.files;

  lg.log.set_last(0);
  lg.index.clear();
  lg.manual_time = false;
  lg.worked.reset();
  // A new band, or a restart: the band logged so far is free for others.
  lg.band_lock.release();

  draw_banner(con.screen);
  BandLock::Result lock;
  std::string notice;
  for (;;) {
    choose_band(lg, notice);
    // The band log file must exist: the text-input open fails with "File
    // not found" and, unlike the record open, creates nothing (no lock file
    // either).
    files.open("I", kBandLogFileNumber, lg.band_file);
    files.close(kBandLogFileNumber);
    lock = lg.band_lock.take(lg.band_file);
    if (lock != BandLock::Result::kInUse) break;
    // As after an illegal band the screen moves up one row for the prompt
    // again, which this time has the reason below it.
    con.print().end();
    notice = lg.band_file + std::string(kBandInUseMessage);
  }
  contest::open_band_log(files, kBandLogFileNumber, lg.band_file);
  lg.mode = "PH";
  load_band_log(lg);
  files.close(kBandLogFileNumber);

  con.screen.clear();
  static constexpr char kCommandLetters[] = "UMLDNTOS";
  for (int k = 1; k <= 8; ++k) {
    con.keyboard.define_function_key(k, std::string{'\x1b', kCommandLetters[k - 1]});
  }
  draw_logging_screen(lg);

  // The entry line editor is ready: empty typing window, line 1, entry
  // column 1, no word, no commit pending.
  lg.window.reset();
  con.screen.set_cursor(23, 1);
  lg.word.reset();
  lg.commit_request = false;

  show_multiplier_count(con.screen, lg.worked.count());
  if (lock == BandLock::Result::kUnavailable) {
    con.screen.set_cursor(18, 1);
    con.print().text(kBandNotLockedMessage);
  }
  draw_recent_entries(lg);
}

}  // namespace logger
