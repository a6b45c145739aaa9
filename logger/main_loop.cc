#include "logger/main_loop.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "aids/cw_keyer.h"
#include "aids/rig_monitor.h"
#include "console/keyboard.h"
#include "console/timer_fd.h"
#include "logger/aids/cw_keying.h"
#include "logger/aids/operating_aids.h"
#include "logger/aids/rate.h"
#include "logger/band/band.h"
#include "logger/command_table.h"
#include "logger/commands/commit.h"
#include "logger/entry/entry_line.h"
#include "logger/entry/parsing.h"
#include "logger/logger.h"

namespace logger {
namespace {

// Reads the key after Escape and runs its command. Returns false when the
// key is not a command: the editor then goes on with the word.
bool dispatch_command(Logger& lg) {
  return run_command(command_table(), lg, lg.con.keyboard.read_key());
}

// Changes to the band the rig went to, when that is due (--follow-rig): the
// start-up runs again for it as after F5 and the band typed, with its lock
// taken first.
void follow_band_of_rig(Logger& lg) {
  std::string band =
      band_to_follow(lg.rig.following, lg.entry, lg.con.files.disk(), lg.rig_band_lock, lg.screen);
  if (band.empty()) return;
  lg.rig_band = std::move(band);
  throw Restart{};
}

// Row 3's rate, as the log files and the clock stand now; the clock
// reading is returned for the minute timer.
console::DateTime show_rate(Logger& lg) {
  const console::DateTime now = lg.con.clock.now();
  lg.screen.show_rate(rate_row_text(contest_rate(lg.con.files, lg.band_list, lg.band, now)));
  return now;
}

// With serial numbers, a call sign word may read the number to send
// afresh; run before the word is parsed, so that a commit that follows
// stores the number shown.
void before_word(Logger& lg) {
  SerialNumbers* serials = lg.serial_numbers();
  if (serials != nullptr && classify_word(lg.entry.word, lg.settings.exchange_code,
                                          lg.modes.manual_time) == WordClass::kCallSign)
    serials->call_typed(lg.band, lg.screen);
}

}  // namespace

void main_loop(Logger& lg) {
  EntryState& entry = lg.entry;
  const OperatingAids& aids = lg.aids;
  // Check partial: row 15 follows the word as it is typed.
  WordTyped typed;
  if (aids.master_list != nullptr) {
    typed = [&](const WordState& word) {
      show_partial_calls(*aids.master_list, word, lg.band, lg.screen);
    };
  }
  // With --follow-rig the rig's band is followed once the rig has been on
  // it for a second: a timer fd, set when the rig goes to another band of
  // the list, goes off, and the band changes unless something was typed
  // since the last commit (then it changes at the next commit).
  std::optional<console::TimerFd> band_second;
  console::Keyboard::Watch band_watch;
  const auto note_band = [&lg, &band_second] {
    if (note_rig_band(lg.rig.shown, lg.band_list, lg.band.band_name(), lg.rig.following))
      band_second->arm(std::chrono::seconds(1));
    else if (lg.rig.following.band.empty())
      band_second->disarm();
  };
  if (aids.rig != nullptr && aids.follow_rig) {
    band_second.emplace();
    if (band_second->fd() >= 0) {
      band_watch = lg.con.keyboard.watch(band_second->fd(), [&lg, &band_second] {
        band_second->take();
        lg.rig.following.due = !lg.rig.following.band.empty();
        follow_band_of_rig(lg);
      });
      note_band();
    }
  }
  // The rig's row is kept current while the keyboard waits for a key, also
  // within a word or a command's question: the monitor's thread reads the
  // rig, and a change wakes the wait, which follows it and waits on. No
  // key ever waits for the rig.
  console::Keyboard::Watch rig_watch;
  if (aids.rig != nullptr) {
    rig_watch = lg.con.keyboard.watch(aids.rig->change_fd(), [&lg, &band_second, &note_band] {
      follow_rig(lg.aids.rig->snapshot(), lg.band.band_name(), lg.rig, lg.modes, lg.screen);
      if (band_second && band_second->fd() >= 0) note_band();
    });
  }
  // The keyer's state likewise: a reply, a refusal or a time-out wakes the
  // wait. No key ever waits for the keyer.
  console::Keyboard::Watch keyer_watch;
  if (aids.keyer != nullptr) {
    keyer_watch = lg.con.keyboard.watch(aids.keyer->fd(), [&lg] {
      if (lg.aids.keyer->take_events()) show_keyer(*lg.aids.keyer, lg.screen);
    });
  }

  // The rate follows each commit and command, and each minute while the
  // keyboard waits: a timer fd, so the program sleeps in between.
  std::optional<console::TimerFd> minutes;
  console::Keyboard::Watch rate_watch;
  if (aids.rate) {
    minutes.emplace();
    minutes->arm_for_next_minute(show_rate(lg));
    if (minutes->fd() >= 0) {
      rate_watch = lg.con.keyboard.watch(minutes->fd(), [&lg, &minutes] {
        minutes->take();
        minutes->arm_for_next_minute(show_rate(lg));
      });
    }
  }

  for (;;) {
    if (entry.commit_request) {
      entry.commit_request = false;
      commit(lg.settings, lg.modes, lg.con.clock, lg.band, entry.contact, lg.screen,
             rig_ninth_field(aids, lg.rig), lg.serial_numbers());
      // The history shown was the logged contact's.
      lg.screen.clear_history();
      if (aids.rate) show_rate(lg);
      lg.rig.following.typed = false;
      if (band_second) follow_band_of_rig(lg);
      continue;
    }
    lg.screen.cursor_to_entry_line(entry.window.entry_column);
    entry.word.reset();

    // The editor; an ignored command letter goes back to it with the word
    // state kept, so the word being typed continues.
    for (bool word_done = false; !word_done;) {
      const Handover handover =
          read_keys(lg.con.keyboard, entry.word, entry.window, lg.screen, typed);
      // The word is no longer being typed: its calls go from row 15 (after
      // a letter that is no command, the next key of the word brings them
      // back). Without a master list the row holds none, and this does
      // nothing.
      lg.screen.clear_partial_calls();
      if (handover != Handover::kEnter) lg.rig.following.typed = true;
      switch (handover) {
        case Handover::kBlank:
          before_word(lg);
          parse_word(entry.word, lg.settings, lg.modes, lg.band, entry.contact, lg.screen,
                     aids.countries, aids.history);
          word_done = true;
          break;
        case Handover::kEnter:
          before_word(lg);
          enter_key(lg.settings, lg.modes, lg.band, entry, lg.screen, aids.countries);
          word_done = true;
          break;
        case Handover::kEscape:
          word_done = dispatch_command(lg);
          // A command may have removed, undone or changed an entry.
          if (word_done && aids.rate) show_rate(lg);
          break;
      }
    }
  }
}

}  // namespace logger
