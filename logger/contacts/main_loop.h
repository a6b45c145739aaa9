// The main loop and the command dispatch.
#pragma once

namespace logger {

struct Logger;

// Runs until a command restarts (throws Restart) or ends the program
// (throws console::ProgramEnd).
void main_loop(Logger& lg);

// Reads the command letter after Escape and runs the command. Returns false
// when the letter is not a command: the editor then goes on with the word.
bool dispatch_command(Logger& lg);

}  // namespace logger
