// The small commands of the command dispatch: mode (M), time mode (T), new
// operator (O), stop (S) and new band (N).
#pragma once

namespace logger {

struct Logger;

// M: "PH" <-> "CW", softkey label 2 redrawn.
void toggle_mode(Logger& lg);
// T: AUTO <-> MANUAL, softkey label 6 redrawn.
void toggle_time_mode(Logger& lg);
// O: the operator call sign typed key by key on the message row, ended by a
// blank or Enter.
void new_operator(Logger& lg);
// S: the softkey labels blanked, then the program ends with the stop notice.
[[noreturn]] void stop_command(Logger& lg);
// N: the start-up again, with the band prompt (throws Restart).
[[noreturn]] void new_band(Logger& lg);

}  // namespace logger
