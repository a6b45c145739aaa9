#include "logger/contacts/commands.h"

#include <string>

#include "console/errors.h"
#include "logger/logger.h"

namespace logger {

void toggle_mode(Logger& lg) {
  lg.mode = lg.mode == "PH" ? "CW" : "PH";
  lg.screen.show_mode(lg.mode);
}

void toggle_time_mode(Logger& lg) {
  lg.manual_time = !lg.manual_time;
  lg.screen.show_time_mode(lg.manual_time);
}

void new_operator(Logger& lg) {
  lg.operator_call.clear();
  lg.screen.clear_message();
  lg.screen.message("ENTER YOUR CALL-SIGN: ");
  // No editing: every key but blank and Enter is taken as it comes (the
  // record keeps the first 13 characters).
  for (;;) {
    uint8_t c = lg.con.keyboard.read_key();
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 32);
    if (c == ' ' || c == 13) break;
    lg.screen.echo_key(c);
    lg.operator_call += static_cast<char>(c);
  }
  lg.screen.at_message_row()
      .text("NEW OPERATOR: ")
      .text(lg.operator_call)
      .text(std::string(20, ' '))
      .end();
}

void stop_command(Logger& lg) {
  lg.screen.blank_softkeys();
  console::raise_stop();
}

void new_band(Logger&) { throw Restart{}; }

}  // namespace logger
