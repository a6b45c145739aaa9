// log_cleanup: brings a band log file changed with a text editor back into
// 55-byte records.
#include <iostream>

#include "cleanup/log_cleanup.h"
#include "console/program_options.h"
#include "console/terminal/run_terminal.h"

namespace {

const console::ProgramDescription kProgram{
    "log_cleanup",
    "Turns a band log file that was changed with a text editor back into a\n"
    "standard band log file, so that contest_logger loads it again. It asks for\n"
    "the name of the file, in the current directory (the contest directory), for\n"
    "example HM20.DAT, reads its lines up to the end-of-log marker and writes\n"
    "them back as 55-byte records with a fresh end-of-log marker. Each line is\n"
    "taken by column, as the records are laid out: the first column holds the\n"
    "entry's status and is made a blank, and columns after the 53rd are dropped.\n",
    "Files, in the current directory:\n"
    "  the file named at the prompt    read whole, then replaced by the\n"
    "                                  converted file, which is built beside it\n"
    "                                  as CLEANUP$.TMP and renamed over it only\n"
    "                                  when complete\n"
    "\n"
    "The terminal must have at least 80 columns and 25 rows. Exit status: 0\n"
    "when the file is cleaned, 1 after an error report or *Break*, 2 for a\n"
    "wrong command line.\n",
    {}};

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = console::read_command_line(argc, argv, kProgram, std::cout, std::cerr))
    return *status;
  return console::run_on_terminal(run_cleanup);
}
