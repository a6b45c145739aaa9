// contest_setup: sets up a contest in the current directory.
#include <iostream>

#include "console/program_options.h"
#include "console/terminal/run_terminal.h"
#include "setup/setup_dialogue.h"

namespace {

const console::ProgramDescription kProgram{
    "contest_setup",
    "Sets up a contest in the current directory, the contest directory that\n"
    "contest_logger then works in. It asks, on one screen, for a one-line\n"
    "description of the contest, the dupe-sheet kind (prefix for worldwide\n"
    "contests, suffix for North American ones), the exchange kinds to log, three\n"
    "column headings for the log printout and the bands to be worked, writes the\n"
    "answers to HAMDES.DAT as they are given, creates one empty band log file\n"
    "per band and ends with the STOP notice. Run it once, in an empty directory\n"
    "that is to hold the contest; run in a directory that already holds one, it\n"
    "keeps copies of that contest first (below).\n",
    "Files, in the current directory:\n"
    "  HAMDES.DAT      the contest description, written anew: a file already\n"
    "                  there is replaced as soon as the program starts, once\n"
    "                  its copy HAMDES.BAK is kept\n"
    "  HM<band>.DAT    the band log file of each band, made empty: the entries\n"
    "                  of a band log file already there are no longer read,\n"
    "                  once its copy HM<band>.BAK is kept\n"
    "  HAMDES.BAK      a copy of the HAMDES.DAT that was there, when the logger\n"
    "                  could start from it (so a setup run that was broken off\n"
    "                  never replaces the copy of the contest before it)\n"
    "  HM<band>.BAK    a copy of each band log file that held entries (HM3.55$\n"
    "                  for a band such as 3.55, whose .BAK name would be the\n"
    "                  band log file's own); a later run replaces the copies\n"
    "To get the old contest back, before any contact is logged in the new one:\n"
    "  cp HAMDES.BAK HAMDES.DAT\n"
    "  cp HM20.BAK HM20.DAT        (and so for each HM<band>.BAK)\n"
    "A run broken off at one of its questions (Ctrl-C) has not touched the band\n"
    "log files yet, so copying HAMDES.BAK back is all it takes.\n"
    "\n"
    "The terminal must have at least 80 columns and 25 rows. Exit status: 0\n"
    "after the STOP notice, 1 after an error report or *Break*, 2 for a wrong\n"
    "command line.\n",
    {}};

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = console::read_command_line(argc, argv, kProgram, std::cout, std::cerr))
    return *status;
  return console::run_on_terminal(setup::run_setup);
}
