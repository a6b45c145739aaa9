// Runs a program on the real terminal: the curses terminal for keys and
// display, the disk of the current directory, the system clock and the
// printer spool file, wired into one Console.
//
//   int main() { return console::run_on_terminal(logger::run_logger); }
#pragma once

#include <functional>

#include "console/console.h"

namespace console {

// Runs `program` (which writes its own program end through run_program) and
// returns its exit status: 128 + the signal's number for an end that an
// end signal brought (SIGHUP 129, SIGINT 130, SIGTERM 143). The terminal is
// restored in every case and the last screen printed to the shell. Returns
// 1 with a message on standard error, after the program's name, when there
// is no usable terminal.
int run_on_terminal(const std::function<int(Console&)>& program);

}  // namespace console
