// The small commands of the command dispatch: mode (M), time mode (T), new
// operator (O), stop (S), new band (N) and the terminal's user keys (H).
#pragma once

#include "logger/entry/modes.h"

namespace console {
class Keyboard;
class Screen;
}  // namespace console

namespace logger {

class LoggingScreen;

// M: "PH" <-> "CW", softkey label 2 redrawn.
void toggle_mode(Modes& modes, LoggingScreen& screen);
// T: AUTO <-> MANUAL, softkey label 6 redrawn.
void toggle_time_mode(Modes& modes, LoggingScreen& screen);
// O: the operator call sign typed key by key on the message row, ended by a
// blank or Enter.
void new_operator(Modes& modes, console::Keyboard& keyboard, LoggingScreen& screen);
// S: the softkey labels blanked, then the program ends with the stop notice.
[[noreturn]] void stop_command(LoggingScreen& screen);
// N: the start-up again, with the band prompt (throws Restart).
[[noreturn]] void new_band();
// H: the user-key label set written to the screen at the cursor, for a
// terminal with user-definable keys.
void write_user_key_labels(console::Screen& screen);

}  // namespace logger
