#include "logger/main_loop.h"

#include "aids/rig_monitor.h"
#include "console/keyboard.h"
#include "logger/aids/operating_aids.h"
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
  // The rig's row is kept current while the keyboard waits for a key, also
  // within a word or a command's question: the monitor's thread reads the
  // rig, and a change wakes the wait, which follows it and waits on. No
  // key ever waits for the rig.
  console::Keyboard::Watch rig_watch;
  if (aids.rig != nullptr) {
    rig_watch = lg.con.keyboard.watch(aids.rig->change_fd(), [&lg] {
      follow_rig(lg.aids.rig->snapshot(), lg.band.band_name(), lg.rig, lg.modes, lg.screen);
    });
  }

  for (;;) {
    if (entry.commit_request) {
      entry.commit_request = false;
      commit(lg.settings, lg.modes, lg.con.clock, lg.band, entry.contact, lg.screen,
             rig_ninth_field(aids, lg.rig), lg.serial_numbers());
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
      switch (handover) {
        case Handover::kBlank:
          before_word(lg);
          parse_word(entry.word, lg.settings, lg.modes, lg.band, entry.contact, lg.screen,
                     aids.countries);
          word_done = true;
          break;
        case Handover::kEnter:
          before_word(lg);
          enter_key(lg.settings, lg.modes, lg.band, entry, lg.screen, aids.countries);
          word_done = true;
          break;
        case Handover::kEscape:
          word_done = dispatch_command(lg);
          break;
      }
    }
  }
}

}  // namespace logger
