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
    "example HM20.DAT, reads its lines (ended by CR LF or by LF alone) up to the\n"
    "end-of-log marker and writes them back as 55-byte records with a fresh\n"
    "end-of-log marker. Each line is taken by column, as the records are laid\n"
    "out: the first column holds the entry's status and is made a blank, and\n"
    "columns after the 53rd are dropped.\n",
    "Files, in the current directory:\n"
    "  the file named at the prompt\n"
    "                  rewritten in place: it keeps its permission bits and\n"
    "                  links, and a symbolic link is followed. Refused before\n"
    "                  anything changes: a file that cannot be written or has\n"
    "                  no write permission at all with \"Disk Write Protect\",\n"
    "                  one that is not a regular file (a directory, a device,\n"
    "                  a named pipe) with \"Bad file mode\"\n"
    "  CLEANUP$.TMP    the old bytes of the file, kept while it is rewritten\n"
    "                  and removed when it is done (CLEANUP$.TM1 for a file\n"
    "                  named CLEANUP$.TMP). Left behind by a run that did not\n"
    "                  end (a crash, a power loss, a disk error), it may be\n"
    "                  the only good copy of the file's start: while it is\n"
    "                  there, the program refuses with \"File already open\"\n"
    "                  and changes nothing. Put its bytes back, for example\n"
    "                    dd if='CLEANUP$.TMP' of=HM20.DAT conv=notrunc\n"
    "                  then delete it by hand and run log_cleanup again\n"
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
