#include "logger/start_up.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "aids/rig_monitor.h"
#include "console/console.h"
#include "contest/cleanup_journal.h"
#include "contest/contest_file.h"
#include "logger/aids/cw_keying.h"
#include "logger/command_table.h"
#include "logger/logger.h"

namespace logger {
namespace {

// The contest description file's number among the open files while the
// start-up reads it.
constexpr int kContestFileNumber = 1;

// Below the band prompt asked again, after the band log file name (as
// kBandInUseMessage is), when a clean-up of the band log file was cut off
// and may have left it half rewritten.
constexpr std::string_view kCleanupInterruptedMessage =
    ": A CLEAN-UP WAS INTERRUPTED, RUN LOG_CLEANUP FIRST";
// On the message row of the logging screen when no lock could be had (a
// read-only contest directory, a file system without locks): the operator
// may log, but nothing keeps a second position off the band.
constexpr std::string_view kBandNotLockedMessage = "BAND NOT LOCKED - LOG IT AT ONE POSITION";
static_assert(kBandNotLockedMessage.size() <= 40);

// The banner screen, before the logging screen replaces it: the banner
// lines, the contest description on row 22, the band prompt on row 23 and
// a notice below it on row 24. Each illegal answer scrolls it up one row.
constexpr int kDescriptionRow = 22;
constexpr int kBandPromptRow = 23;
constexpr int kNoticeRow = 24;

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
// holds it; returns its band log file name, with the contest file closed.
// The description shows before the settings are read, and the band list is
// read only after the answer. A `notice` stands below the first prompt
// until it is answered. An `answer` (the band the rig is on) is taken as
// if typed at the first prompt.
std::string choose_band(console::Console& con, contest::Settings& s, std::string notice,
                        std::string answer) {
  for (;;) {
    contest::Reader reader(con.files, kContestFileNumber);
    s.description = reader.description();
    con.screen.set_cursor(kDescriptionRow, 1);
    con.print().text(s.description).end();
    reader.read_settings(s);
    s.bands.clear();  // the band list entries examined by the check below

    if (!notice.empty()) {
      con.screen.set_cursor(kNoticeRow, 1);
      con.print().text(notice);
    }
    con.screen.set_cursor(kBandPromptRow, 1);
    std::string band;
    if (!answer.empty()) {
      con.print().text("ENTER NEW BAND:").text(answer).end();
      band = std::exchange(answer, std::string());
    } else {
      band = console::input_text(con.keyboard, con.screen, "ENTER NEW BAND:");
    }
    if (!notice.empty()) {
      // The answer's line end left the cursor on the notice row: it goes,
      // so what follows finds the row as it would be without it. 79 blanks
      // stop short of the last column, whose write would scroll.
      con.print().text(std::string(79, ' '));
      con.screen.set_cursor(kNoticeRow, 1);
      notice.clear();
    }
    const std::string band_file = contest::band_log_file_name(band);

    // Only the first 20 entries of the band list count; names compare byte
    // for byte, so letter case matters.
    bool accepted = false;
    for (std::string entry; s.bands.size() < contest::kMaxBands && reader.next_band(entry);) {
      s.bands.push_back(entry);
      if (contest::band_log_file_name(entry) == band_file) {
        accepted = true;
        break;
      }
    }
    reader.close();
    if (accepted) return band_file;
    // The line end from the notice row scrolls the screen up one row, so
    // the next prompt writes over this message.
    con.print().text("ILLEGAL BAND ").end();
  }
}

}  // namespace

void start_up(Logger& lg) {
  console::Console& con = lg.con;

  // A new band, or a restart: the band logged so far is free for others.
  lg.band.clear();
  lg.modes.manual_time = false;

  draw_banner(con.screen);
  BandLock::Result lock;
  std::string notice;
  // The band the rig is on, whose lock was taken before the band logged
  // was left (--follow-rig): answered for the operator.
  const std::string rig_band = std::exchange(lg.rig_band, std::string());
  std::string answer = rig_band;
  for (;;) {
    const std::string band_file = choose_band(con, lg.settings, notice, std::exchange(answer, {}));
    lock = lg.band.take(
        band_file, lg.settings.description,
        band_file == contest::band_log_file_name(rig_band) ? &lg.rig_band_lock : nullptr);
    lg.rig_band_lock.release();
    const bool interrupted =
        lock != BandLock::Result::kInUse && contest::cleanup_interrupted(con.disk, band_file);
    if (lock != BandLock::Result::kInUse && !interrupted) break;
    // As after an illegal band the screen moves up one row for the prompt
    // again, which this time has the reason below it.
    lg.band.clear();
    con.print().end();
    notice = band_file + std::string(interrupted ? kCleanupInterruptedMessage : kBandInUseMessage);
  }
  lg.modes.mode = "PH";
  // Each new exchange shows on row 3 of the banner screen as it is found.
  const std::optional<contest::BandLogRecord> last = lg.band.load(
      lg.settings.suffix_dupe_sheets(), [&](int count) { lg.screen.show_multiplier_count(count); });
  // The start-up's band check reads the band list only up to the band
  // chosen; the aids that look at every band read it whole,
  // once the band log file is closed again.
  lg.band_list.clear();
  if (lg.aids.rate || lg.aids.follow_rig) lg.band_list = contest::read_whole(con.files).bands;
  // The current contact is the last entry's call and exchange, as stored.
  if (last) {
    lg.entry.contact.prefix = last->prefix;
    lg.entry.contact.suffix = last->suffix;
    lg.entry.contact.exchange = last->exchange;
  }

  con.screen.clear();
  define_function_keys(command_table(), con.keyboard, lg.aids);
  lg.screen.draw(lg.band.file_name(), lg.settings.description, lg.modes.mode, lg.modes.manual_time);
  if (lg.aids.rig != nullptr) {
    // The rig's row on the new screen, taken afresh for the band chosen:
    // the logger's mode is the rig's, and a rig off the band sounds the
    // warning tone.
    lg.rig = RigState{};
    follow_rig(lg.aids.rig->snapshot(), lg.band.band_name(), lg.rig, lg.modes, lg.screen);
  }
  if (lg.aids.keyer != nullptr) show_keyer(*lg.aids.keyer, lg.screen);

  // The entry line editor is ready: empty typing window, line 1, entry
  // column 1, no word, no commit pending.
  lg.entry.window.reset();
  lg.screen.cursor_to_entry_line(lg.entry.window.entry_column);
  lg.entry.word.reset();
  lg.entry.commit_request = false;

  lg.screen.show_multiplier_count(lg.band.worked().count());
  // The serial numbers, for a contest that has them in its exchange (a
  // restart may have found another contest in the directory).
  lg.serials.reset();
  if (lg.aids.serials &&
      contest::includes_kind(lg.settings.exchange_code, contest::kSerialNumbers)) {
    lg.serials.emplace(con.disk, lg.aids.serial_per_band);
    lg.serials->show_next(lg.band, lg.screen);
  }
  if (lock == BandLock::Result::kUnavailable) lg.screen.message(kBandNotLockedMessage);
  // A band changed for the operator: what Enter would log now, and in which
  // time mode, so that it is not logged again unnoticed.
  if (!rig_band.empty() && lg.band.file_name() == contest::band_log_file_name(rig_band))
    lg.screen.message(band_followed_message(lg.entry.contact));
  lg.screen.show_recent_entries(lg.band.log());
}

}  // namespace logger
