// Everything a program reaches the outside world through: the screen, the
// keyboard, the printer, the files and the clock. The seams (keys, display,
// clock, disk, printer port) are passed in, so a program runs the same on
// the real terminal and in a test.
#pragma once

#include "console/clock.h"
#include "console/disk.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/keyboard.h"
#include "console/layout.h"
#include "console/printer.h"
#include "console/screen.h"

namespace console {

class Console {
 public:
  Console(KeySource& keys, Display& display, Clock& clock, Disk& disk, PrinterPort& port)
      : keyboard(keys, screen, display),
        printer(port),
        files(disk),
        clock(clock),
        display(display),
        disk(disk) {}

  Screen screen;
  Keyboard keyboard;
  Printer printer;
  Files files;
  Clock& clock;
  Display& display;
  Disk& disk;  // the contest directory, for work on whole files

  // A write statement to the screen.
  Print print() { return Print(screen); }
  // A write statement to the printer.
  Print print_printer() { return Print(printer); }

  // The date alone; a stamp that needs the time too takes both from one
  // reading with date_and_time_text(clock.now()).
  std::string date_text() { return console::date_text(clock.now()); }
};

}  // namespace console
