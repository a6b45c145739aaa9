/*
 * Carries out the same kind of small commands directly on the Logger, which holds both the
 * settings they change and the console they draw on. Stop and new band leave without returning.
 */
#include "logger/contacts/commands.h"

#include <string>

#include "console/ascii.h"
#include "console/errors.h"
#include "logger/entry/logging_screen.h"
#include "logger/logger.h"

namespace logger {

void toggle_mode(Logger& lg) {
  lg.mode = lg.mode == "PH" ? "CW" : "PH";
  draw_softkey_label(lg, 2);
}

void toggle_time_mode(Logger& lg) {
  lg.manual_time = !lg.manual_time;
  draw_softkey_label(lg, 6);
}

void new_operator(Logger& lg) {
  console::Screen& screen = lg.con.screen;
  lg.operator_call.clear();
  screen.set_cursor(18, 1);
  lg.con.print().text(std::string(40, ' '));
  // Printing the 40 blanks moved the cursor, so it goes back to column 1 for the prompt.
  screen.set_cursor(18, 1);
  lg.con.print().text("ENTER YOUR CALL-SIGN: ");
  // No editing: every key but blank and Enter is taken as it comes (the
  // record keeps the first 13 characters).
  for (;;) {
    uint8_t c = lg.con.keyboard.read_key();
    // Raised to upper case before the tests and the echo, so the row shows exactly what is stored.
    c = console::ascii_upper(c);
    if (c == ' ' || c == 13) break;
    const std::string key(1, static_cast<char>(c));
    lg.con.print().text(key);
    lg.operator_call += key;
  }
  screen.set_cursor(18, 1);
  lg.con.print().text("NEW OPERATOR: ").text(lg.operator_call).text(std::string(20, ' ')).end();
}

void stop_command(Logger& lg) {
  console::Screen& screen = lg.con.screen;
  const std::string blanks(79, ' ');
  screen.set_cursor(24, 1);
  lg.con.print().text(blanks);
  screen.set_cursor(25, 1);
  lg.con.print().text(blanks);
  screen.set_cursor(25, 1);
  console::raise_stop();
}

// The same exception reopen_check throws, so both ways of starting over reach the caller alike.
void new_band(Logger&) { throw Restart{}; }

}  // namespace logger
