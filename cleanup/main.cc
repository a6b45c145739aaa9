// log_cleanup: brings a band log file changed with a text editor back into
// 55-byte records.
#include <iostream>

#include "cleanup/log_cleanup.h"
#include "console/program_options.h"
#include "console/terminal/run_terminal.h"

namespace {

// Adjacent string literals join into one string, so the commas alone separate the name, the
// description and the notes, and each line break in the text has to be written as \n. The journal
// and lock names and the refusal wording are spelled out here by hand, while the put-back code
// takes the names from the contest constants. A change to either has to be made in both places.
const console::ProgramDescription kProgram{
    "log_cleanup",
    "Turns a band log file that was changed with a text editor back into a\n"
    "standard band log file, so that contest_logger loads it again. It asks for\n"
    "the name of the file, in the current directory (the contest directory), for\n"
    "example HM20.DAT, reads its lines (ended by CR LF or by LF alone) up to the\n"
    "end-of-log marker and writes them back as 55-byte records with a fresh\n"
    "end-of-log marker. Each line is taken by column, as the records are laid\n"
    "out: the first column holds the entry's status and is made a blank, and\n"
    "columns after the 53rd are dropped. Letters a-z of the call, the exchange,\n"
    "the mode and the operator become capitals, as the logger stores them.\n",
    "Files, in the current directory:\n"
    "  the file named at the prompt\n"
    "                  rewritten in place: it keeps its permission bits and\n"
    "                  links, and a symbolic link is followed. Refused before\n"
    "                  anything changes: a file that cannot be written or has\n"
    "                  no write permission at all with \"Disk Write Protect\",\n"
    "                  one that is not a regular file (a directory, a device,\n"
    "                  a named pipe) with \"Bad file mode\"\n"
    "  HM<band>.LCK    the band's lock file, as the logger takes it: while a\n"
    "                  logger works the band, the program refuses with\n"
    "                  \"HM<band>.DAT IS IN USE AT ANOTHER POSITION\" and changes\n"
    "                  nothing. Edit a band log file only while no logger works\n"
    "                  that band\n"
    "  CLEANUP$.TMP    the journal: the bytes the rewrite changes, with what it\n"
    "                  takes to put them back, kept while the file is rewritten\n"
    "                  (CLEANUP$.TM1 for a file named CLEANUP$.TMP). A run cut\n"
    "                  off by a crash or a power cut leaves it, and the next run\n"
    "                  first puts the file back as it was and says so; the\n"
    "                  logger and log_export refuse that band until then. A\n"
    "                  journal that is damaged, names a file that is not there,\n"
    "                  or is a plain copy left by an older log_cleanup is\n"
    "                  reported and left alone, and nothing is written\n"
    "  CLEANUP$.LCK    the journal's lock, so that two runs never share it\n"
    "\n"
    "The terminal must have at least 80 columns and 25 rows. Exit status: 0\n"
    "when the file is cleaned, 1 after an error report, a refusal or *Break*,\n"
    "2 for a wrong command line.\n",
    {}};

}  // namespace

// Settles the command line first and starts the terminal work only when that leaves no exit
// status, so a run that ends at its arguments never reaches run_cleanup or the contest directory.
int main(int argc, char** argv) {
  // The condition tests whether a status is present, not its value: a status of 0 ends the program
  // here just as 2 does, and only an empty optional lets the run go on.
  if (const auto status = console::read_command_line(argc, argv, kProgram, std::cout, std::cerr))
    return *status;
  // run_cleanup is handed over uncalled because it needs a console to work on. The tests call the
  // same function with a TestConsole of their own.
  return console::run_on_terminal(run_cleanup);
}
