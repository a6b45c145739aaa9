#include "logger/contacts/main_loop.h"

#include <cstdint>

#include "logger/contacts/commands.h"
#include "logger/contacts/commit.h"
#include "logger/contacts/edit_entries.h"
#include "logger/entry/entry_line.h"
#include "logger/entry/parsing.h"
#include "logger/logger.h"
#include "logger/reports/printouts.h"

namespace logger {
namespace {

// Enter with the pending word: re-open check, commit request, the word.
void enter_pressed(Logger& lg) { enter_key(lg); }

// Runs a requested commit.
void run_commit(Logger& lg) { commit(lg); }

struct Command {
  uint8_t letter;
  void (*run)(Logger&);
};

void nothing(Logger&) {}

// The command letters in the order they are tested; case counts. A second
// "M" (a dupe sheet by call area) would never be reached after the mode
// toggle and is not offered.
constexpr Command kCommands[] = {
    {'M', toggle_mode},
    {'H', write_user_key_labels},
    {'N', new_band},
    {'P', nothing},
    {'E', delete_command},
    {'W', print_scoring},
    {'L', print_chronological_log},
    {'D', print_dupe_sheet},
    {'O', new_operator},
    {'U', undo_command},
    {'F', edit_command},
    {'S', stop_command},
    {'T', toggle_time_mode},
};

}  // namespace

bool dispatch_command(Logger& lg) {
  const uint8_t letter = lg.con.keyboard.read_key();
  for (const Command& command : kCommands) {
    if (command.letter == letter) {
      command.run(lg);
      return true;
    }
  }
  return false;
}

void main_loop(Logger& lg) {
  for (;;) {
    if (lg.commit_request) {
      lg.commit_request = false;
      run_commit(lg);
      continue;
    }
    lg.screen.cursor_to_entry_line(lg.window.entry_column);
    lg.word.reset();

    // The editor; an ignored command letter goes back to it with the word
    // state kept, so the word being typed continues.
    for (bool word_done = false; !word_done;) {
      switch (read_keys(lg)) {
        case Handover::kBlank:
          parse_word(lg);
          word_done = true;
          break;
        case Handover::kEnter:
          enter_pressed(lg);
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
