#include "console/terminal/run_terminal.h"

#include <errno.h>  // program_invocation_short_name

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "console/clock.h"
#include "console/disk.h"
#include "console/end_signal.h"
#include "console/errors.h"
#include "console/printer.h"
#include "console/terminal/curses_terminal.h"

namespace console {

int run_on_terminal(const std::function<int(Console&)>& program) {
  std::unique_ptr<CursesTerminal> terminal;
  try {
    terminal = std::make_unique<CursesTerminal>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, e.what());
    return 1;
  }
  int status = 0;
  std::string failure;
  try {
    PosixDisk disk(".");
    SystemClock clock;
    SpoolPrinterPort port(disk);
    Console console(*terminal, *terminal, clock, disk, port);
    try {
      // Each program ends itself through run_program; an end it lets out is
      // still written like one.
      try {
        status = program(console);
      } catch (const ProgramEnd& end) {
        status = finish_program(console, end);
      }
    } catch (...) {
      terminal->show(console.screen);
      throw;
    }
    terminal->show(console.screen);
  } catch (const std::exception& e) {
    failure = std::string("internal error: ") + e.what();
    status = 2;
  } catch (...) {
    failure = "internal error";
    status = 2;
  }
  // The normal end that an end signal brought tells the shell which signal
  // it was, as if the signal had killed the program.
  if (status == 0 && end_requested()) status = 128 + end_signal();
  // Leaves curses and prints the last screen; only then can a message on
  // standard error be read.
  terminal->finish();
  if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
  return status;
}

}  // namespace console
