/*
 * Carries out the operator's small commands on the shared Modes and the screen. The toggles and
 * the operator prompt change Modes first and then draw from it, while stop and new band never
 * return to their caller.
 */
#include "logger/commands/small_commands.h"

#include <cstdint>
#include <string>

#include "console/ascii.h"
#include "console/errors.h"
#include "console/keyboard.h"
#include "console/layout.h"
#include "console/screen.h"
#include "logger/band/band.h"
#include "logger/screen/logging_screen.h"

namespace logger {

void toggle_mode(Modes& modes, LoggingScreen& screen) {
  modes.mode = modes.mode == "PH" ? "CW" : "PH";
  screen.show_mode(modes.mode);
}

void toggle_time_mode(Modes& modes, LoggingScreen& screen) {
  modes.manual_time = !modes.manual_time;
  screen.show_time_mode(modes.manual_time);
}

void new_operator(Modes& modes, console::Keyboard& keyboard, LoggingScreen& screen) {
  // The old call is gone before the first key, so Enter at once leaves the operator call empty.
  modes.operator_call.clear();
  screen.clear_message();
  screen.message("ENTER YOUR CALL-SIGN: ");
  // No editing: every key but blank and Enter is taken as it comes (the
  // record keeps the first 13 characters); a character the PC character
  // set lacks is refused.
  for (;;) {
    const uint8_t c = console::ascii_upper(keyboard.read_text_key());
    if (c == ' ' || c == 13) break;
    screen.echo_key(c);
    modes.operator_call += static_cast<char>(c);
  }
  // The trailing blanks cover what is left of the longer prompt: with W1AW this writes 14 + 4 + 20
  // = 38 characters over the 22 + 4 = 26 there before.
  screen.at_message_row()
      .text("NEW OPERATOR: ")
      .text(modes.operator_call)
      .text(std::string(20, ' '))
      .end();
}

void stop_command(LoggingScreen& screen) {
  screen.blank_softkeys();
  console::raise_stop();
}

void new_band() { throw Restart{}; }

void write_user_key_labels(console::Screen& screen) {
  const std::string esc(1, '\x1b');
  // Each Print is a write of its own, and one too long for the rest of the row starts on the next,
  // so joining them would change the layout.
  console::Print(screen).text(esc + "&f0a4k1d2L " + esc + "l");
  console::Print(screen).text(esc + "&f0a5k1d2L " + esc + "m");
  console::Print(screen).text(esc + "&f0a6k1d2L " + esc + "N");
  console::Print(screen).text(esc + "&f0a7k15d2L  PRINT   SCORE" + esc + "O");
  console::Print(screen).text(esc + "&f0a8k7d2L -MORE-" + esc + "P");
  console::Print(screen).text(esc + "&jB").end();
}

}  // namespace logger
