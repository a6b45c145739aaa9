// The main loop and the command dispatch.
#pragma once

namespace logger {

struct Logger;

// Runs until a command restarts (throws Restart) or ends the program
// (throws console::ProgramEnd).
void main_loop(Logger& lg);

}  // namespace logger
