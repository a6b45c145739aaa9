// contest_logger (built as logger): logs the contacts of a contest, one band
// at a time, in the current directory.
#include <iostream>

#include "console/program_options.h"
#include "console/terminal/run_terminal.h"
#include "logger/run_logger.h"

namespace {

// The logger's command line. An option it takes is one more entry of
// `options`, whose take() keeps the value for the run.
console::ProgramDescription logger_program() {
  return {"contest_logger",
          "Logs the contacts of an amateur radio contest in the contest directory,\n"
          "the current directory, set up there by contest_setup. It reads HAMDES.DAT,\n"
          "asks for the band (typed as it was given to contest_setup, for example 20,\n"
          "and Enter), loads that band's log and runs the logging screen: each call\n"
          "sign is checked for a duplicate on the band as it is typed, multipliers\n"
          "are counted, and each contact is on disk before the next key is read.\n",
          "Logging: type each word of a contact followed by a blank, in any order:\n"
          "the call sign, the signal report, the exchange and, in manual time mode,\n"
          "the time (1405); Enter logs the contact. A word typed wrongly is corrected\n"
          "by typing it again. Commands are Esc and a capital letter, most also on a\n"
          "function key:\n"
          "  F1  Esc U  undo the last entry        Esc E  delete an entry by number\n"
          "  F2  Esc M  mode PH / CW               Esc F  edit an entry in place\n"
          "  F3  Esc L  print the log              Esc W  print the prefix tally\n"
          "  F4  Esc D  print the dupe sheet       Esc H  program terminal user keys\n"
          "  F5  Esc N  new band                   Esc P  nothing\n"
          "  F6  Esc T  time mode AUTO / MANUAL\n"
          "  F7  Esc O  new operator call sign\n"
          "  F8  Esc S  stop\n"
          "\n"
          "Time: each contact is stamped with the date and time of the logger's time\n"
          "zone. Contest logs are kept in UTC, so unless the computer's time zone is\n"
          "UTC, start the logger as\n"
          "  TZ=UTC contest_logger\n"
          "\n"
          "Files, in the contest directory:\n"
          "  HAMDES.DAT      the contest description (read)\n"
          "  HM<band>.DAT    the band log file of each band (read, and written entry\n"
          "                  by entry)\n"
          "  LPT1.TXT        the printer: printouts are added at its end; it may also\n"
          "                  be a named pipe that a print spooler reads, or a link to\n"
          "                  a printer device such as /dev/usb/lp0\n"
          "\n"
          "The terminal must have at least 80 columns and 25 rows. The logger is\n"
          "installed as contest_logger, so that it does not hide logger(1) of\n"
          "util-linux; build/bin/logger in the build tree is the same program.\n"
          "Exit status: 0 after the STOP notice, 1 after an error report or *Break*,\n"
          "2 for a wrong command line.\n",
          {}};
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto status =
          console::read_command_line(argc, argv, logger_program(), std::cout, std::cerr))
    return *status;
  return console::run_on_terminal(logger::run_logger);
}
