#include "logger/store/startup.h"

#include <string>

#include "console/console.h"
#include "logger/contacts/commit.h"
#include "logger/entry/logging_screen.h"
#include "logger/logger.h"
#include "logger/reports/worked_exchanges.h"
#include "logger/store/band_log.h"
#include "setup/contest_file.h"

namespace logger {
namespace {

// The contest description file is read under the same number as the band
// log file later: the two are never open together.
constexpr int kContestFileNumber = 1;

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
// list is read only after the answer.
void choose_band(Logger& lg) {
  console::Console& con = lg.con;
  for (;;) {
    contest::Reader reader(con.files, kContestFileNumber);
    contest::Settings& s = lg.settings;
    s.description = reader.description();
    con.screen.set_cursor(22, 1);
    con.print().text(s.description).end();
    reader.read_settings(s);
    s.bands.clear();  // the band list entries examined by the check below

    con.screen.set_cursor(23, 1);
    const std::string band = console::input_text(con.keyboard, con.screen, "ENTER NEW BAND:");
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

  draw_banner(con.screen);
  choose_band(lg);

  // The band log file must exist: the text-input open fails with "File not
  // found" and, unlike the record open, creates nothing.
  files.open("I", kBandLogFileNumber, lg.band_file);
  files.close(kBandLogFileNumber);
  files.open("R", kBandLogFileNumber, lg.band_file, kRecordLength);
  define_band_log_fields(files);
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
  draw_recent_entries(lg);
}

}  // namespace logger
