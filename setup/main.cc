// contest_setup: sets up a contest in the current directory.
#include <iostream>

#include "console/program_options.h"
#include "console/terminal/run_terminal.h"
#include "setup/setup_dialogue.h"

namespace {

// Holds the program's description and its entry point, which settles the command line first and
// only then hands the terminal to the setup dialogue. The text below restates behaviour that is
// coded elsewhere, so the two must change together: SetupDialogue::run takes the band locks, keeps
// the old contest and only then opens HAMDES.DAT, and show_refusal gives the exit status 1 of a
// refused run.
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
    "first keeps that contest whole in a generation folder (below).\n",
    "Files, in the current directory:\n"
    "  HAMDES.DAT      the contest description, written anew: a file already\n"
    "                  there is replaced as soon as the program starts, once\n"
    "                  the generation folder holds it\n"
    "  HM<band>.DAT    the band log file of each band, made empty: the entries\n"
    "                  of a band log file already there are no longer read\n"
    "  SETUP.001, ...  one folder per run over a contest: HAMDES.DAT, every band\n"
    "                  log file and SERIALS.DAT as they were when that run\n"
    "                  started, under their own names (SERIALS.DAT leaves the\n"
    "                  contest directory: the new contest starts without it)\n"
    "  HM<band>.LCK    the band lock: setup holds the lock of every band log\n"
    "                  file of the contest from its start to its end\n"
    "To get the contest of run 001 back (its folder holds the contest as it was\n"
    "before that run), while no logger runs:\n"
    "  cp SETUP.001/* .\n"
    "A band log file that a logger works is refused before anything changes\n"
    "(HM20.DAT IS IN USE AT ANOTHER POSITION, exit status 1); so is a file\n"
    "that cannot be kept whole: one that is not a regular file, or one larger\n"
    "than 16 MiB. A band typed while a logger works it is asked for again.\n"
    "\n"
    "The terminal must have at least 80 columns and 25 rows. Exit status: 0\n"
    "after the STOP notice, 1 after an error report or *Break*, 2 for a wrong\n"
    "command line.\n",
    {}};

}  // namespace

int main(int argc, char** argv) {
  // The condition tests whether there is a status at all, not its value, so a status of 0 ends the
  // program here too. This has to come before run_setup, which replaces HAMDES.DAT before it asks
  // its first question.
  if (const auto status = console::read_command_line(argc, argv, kProgram, std::cout, std::cerr))
    return *status;
  // run_setup is passed uncalled because it needs the console it is to work on. It turns a Refusal
  // into a screen notice and status 1 itself, so main needs no handler for one.
  return console::run_on_terminal(setup::run_setup);
}
