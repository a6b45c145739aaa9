// contest_logger (built as logger): logs the contacts of a contest, one band
// at a time, in the current directory.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "console/clock.h"
#include "console/program_options.h"
#include "console/terminal/run_terminal.h"
#include "logger/aids/aid_options.h"
#include "logger/command_table.h"
#include "logger/run_logger.h"

namespace {

// The logger's command line. An option it takes is one more entry of
// `options`, whose take() keeps the value for the run; those of the
// operating aids fill in `aids`, --local-time sets `local_time`.
console::ProgramDescription logger_program(logger::AidRequest& aids, bool& local_time) {
  // The first three texts are the name, the summary and the long help, and the empty list at the
  // end is filled below. Only the command keys are spliced in when the program runs, by
  // command_key_help(). The rows, columns, messages, option names and exit statuses in the rest
  // are plain text that nothing checks against the code, so a change to any of them has to be made
  // here by hand as well. The rate's column 41 on row 3 is one example.
  console::ProgramDescription program{
      "contest_logger",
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
      "function key:\n" +
          logger::command_key_help() +
          "\n"
          "Time: each contact and each printout is stamped with the date and time in\n"
          "UTC, as contest logs are kept, whatever the computer's time zone (TZ).\n"
          "--local-time stamps them in the local time of TZ instead, for a local\n"
          "contest whose rules ask for the log in local time.\n"
          "\n"
          "Files, in the contest directory:\n"
          "  HAMDES.DAT      the contest description (read)\n"
          "  HM<band>.DAT    the band log file of each band (read, and written entry\n"
          "                  by entry)\n"
          "  HM<band>.LCK    the lock file beside it (HM20.LCK beside HM20.DAT), made\n"
          "                  when a logger first works the band; it holds nothing and\n"
          "                  may be deleted while no logger runs. While a logger\n"
          "                  works a band, its lock keeps the others off it: a band\n"
          "                  in use is refused with\n"
          "                    HM<band>.DAT IS IN USE AT ANOTHER POSITION\n"
          "                  and the band is asked for again.\n"
          "                  Where no lock can be had (a read-only directory, a file\n"
          "                  system without locks) the logging screen shows\n"
          "                    BAND NOT LOCKED - LOG IT AT ONE POSITION\n"
          "                  and nothing keeps a second position off the band\n"
          "  SERIALS.DAT     with --serials: each serial number given, with the band,\n"
          "                  date, time and call of its contact, for log_export;\n"
          "                  SERIALS.LCK beside it is its lock and holds nothing\n"
          "  CLEANUP$.TMP    the journal of a log_cleanup run; when it names a band's\n"
          "                  log file, that run was cut off and the file may be half\n"
          "                  rewritten: the band is refused with\n"
          "                    HM20.DAT: A CLEAN-UP WAS INTERRUPTED, RUN LOG_CLEANUP FIRST\n"
          "                  and asked for again; log_cleanup puts it back first\n"
          "  LPT1.TXT        the printer: printouts are added at its end; it may also\n"
          "                  be a named pipe that a print spooler reads, or a link to\n"
          "                  a printer device such as /dev/usb/lp0\n"
          "\n"
          "Operating aids, each on only with its option (rows 15 and 16 of the\n"
          "logging screen, the right half of row 3 and row 1 after the header\n"
          "stay blank otherwise):\n"
          "  --rig, --rig-port  row 16 shows the rig's frequency and mode from\n"
          "                  column 41, RIG OFFLINE while it does not answer; the\n"
          "                  logger's mode follows the rig's (F2 still changes it);\n"
          "                  a frequency off the band shows OUT OF BAND with a tone;\n"
          "                  each contact keeps the frequency in whole kHz, which\n"
          "                  log_export writes\n"
          "  --follow-rig    the band follows the rig: on another band of the\n"
          "                  contest for a second, with nothing typed since the\n"
          "                  last contact, the logger changes to it as F5 would\n"
          "                  (a band in use elsewhere is not taken); the message\n"
          "                  row then shows what Enter would log, in time AUTO\n"
          "  --scp           row 15 shows, from the third character of a call being\n"
          "                  typed, the master list's calls that hold it; those\n"
          "                  logged on the band in reverse video\n"
          "  --cty           row 16 shows the country, continent and CQ zone of each\n"
          "                  call checked\n"
          "  --rate          row 3 shows from column 41 the contest's contacts of\n"
          "                  the last 10 minutes (times 6) and of the last 60\n"
          "                  minutes as hourly rates: RATE 42/H 10MIN 38/H 60MIN\n"
          "  --history       row 15 shows, from column 1, the exchange the call\n"
          "                  history holds for each call checked (HISTORY K2AB:\n"
          "                  1D NNJ), until the next call is checked or the\n"
          "                  contact is logged; nothing is filled in\n"
          "  --cw, --mycall  in CW mode, Esc 1-9 keys message 1-9 through\n"
          "                  cwdaemon, Esc + and Esc - change the speed by 2 WPM\n"
          "                  (10-60), Esc Esc stops the keying; the word being\n"
          "                  typed goes on. Row 1 shows CW 24 WPM from column 58,\n"
          "                  SENDING while a message is keyed, KEYER NOT\n"
          "                  ANSWERING when cwdaemon does not answer. The\n"
          "                  built-in messages (--cw-messages FILE replaces\n"
          "                  them, lines \"N text\"):\n"
          "                    1 CQ TEST {MYCALL} {MYCALL} TEST  2 {CALL} {EXCH}\n"
          "                    3 TU {MYCALL}  4 {MYCALL}  5 {CALL}  6 AGN?\n"
          "                    7 {EXCH}  8 QRZ?  9 {CALL}?\n"
          "                  {CALL} is the call being typed, or the contact's;\n"
          "                  {EXCH} is --my-exchange (5NN without it); {NR} the\n"
          "                  serial number to send (with --serials); {OP} the\n"
          "                  operator; {RST} 5NN\n"
          "For example, with Debian's hamradio-files and hamlib's dummy rig served\n"
          "by rigctld (a real rig: --rig 3073 --rig-port /dev/ttyUSB0, say):\n"
          "  rigctld -m 1 -T 127.0.0.1 -t 4532 &\n"
          "  contest_logger --rig 2 --rig-port 127.0.0.1:4532 \\\n"
          "      --scp /usr/share/hamradio-files/MASTER.SCP \\\n"
          "      --cty /usr/share/hamradio-files/cty.dat\n"
          "\n"
          "Serial numbers (--serials, in a contest with serial numbers): row 3 shows\n"
          "NR and the number to send from column 31, one sequence for every position\n"
          "and band (--serial-per-band: one per band). A deleted entry leaves a gap;\n"
          "an undo of the newest entry shows its number again for the contact logged\n"
          "again; an edit moves the number with the entry. The first call typed for\n"
          "a contact reads the number afresh; it then stays until Enter, and one that\n"
          "another position gave meanwhile is kept (it was sent), with a note.\n"
          "\n"
          "The terminal must have at least 80 columns and 25 rows. The logger is\n"
          "installed as contest_logger, so that it does not hide logger(1) of\n"
          "util-linux; build/bin/logger in the build tree is the same program.\n"
          "Exit status: 0 after the STOP notice, 1 after an error report or *Break*\n"
          "or for a master list or country file that will not do, 2 for a wrong\n"
          "command line.\n",
      {}};
  // The callback keeps a reference to the caller's flag, not to anything local to this function,
  // so it stays valid after the description is returned. The flag has to live as long as the
  // description may still be used for reading a command line.
  program.options.push_back({"local-time", 0, "",
                             "stamp contacts and printouts in the local time\n"
                             "of TZ, not in UTC",
                             [&local_time](const std::string&) {
                               // The choice is only noted here. The clock itself is switched in
                               // main once the whole command line has been accepted, so a run that
                               // ends at its command line never touches it.
                               local_time = true;
                               return std::string();
                             }});
  // Both calls get the same request, so the options of the aids and those of the keying end up in
  // one object, which main hands to the loading step as a whole.
  logger::add_aid_options(program, aids);
  logger::add_keying_options(program, aids);
  return program;
}

}  // namespace

// Runs the program in a fixed order: read the command line, set the clock's zone, load the aids,
// run the logger on the terminal, stop the rig. The first and third steps can end the run early,
// and both come before the terminal is taken. The status of the logger's run is held back until
// the rig has been dealt with, because that decides how the process may end.
int main(int argc, char** argv) {
  // The request and the flag are declared before the description because its option callbacks
  // write into them through references. They start at their defaults, so an option that is not
  // given leaves its part as it is here.
  logger::AidRequest request;
  bool local_time = false;
  // Being const does not stop the options from working: the callbacks change the request and the
  // flag, which lie outside the description. Its name is needed again below for the error report.
  const console::ProgramDescription program = logger_program(request, local_time);
  // The test is whether there is a status, not what it is: a status of 0 ends the run here just as
  // 2, for a wrong command line, does. With no status the program goes on, and the request and the
  // flag then hold what was asked for.
  if (const auto status = console::read_command_line(argc, argv, program, std::cout, std::cerr))
    return *status;
  // This has to come before the logger runs, since the first contact or printout must already
  // carry the right zone. Without the option no call is made and the clock keeps its default, UTC.
  if (local_time) console::set_system_clock_zone(console::ClockZone::kLocal);
  // The lists are read and the rig's thread started before the terminal is
  // taken, so that a refusal is one line in the shell.
  std::string error;
  // The result stays in main until the run is over, because the aids taken from it hold pointers,
  // such as the master list and the rig's monitor, that the main loop uses at every key. A null
  // result means a refusal, with the reason in error.
  const std::unique_ptr<logger::LoadedAids> loaded = logger::LoadedAids::load(request, error);
  if (!loaded) {
    // The report starts with the name the program was called by, since it may be installed under
    // another one than it was built with. An argc of 0 is possible, and argv then holds no name,
    // so a null pointer is passed along with the program's own name.
    std::cerr << console::invoked_name(argc > 0 ? argv[0] : nullptr, program.name) << ": " << error
              << "\n";
    return 1;
  }
  // Taken once, before the run, so that every restart of the logger within it works with the same
  // aids.
  const logger::OperatingAids aids = loaded->aids();
  // The lambda may capture the aids by reference because the call returns only when the run is
  // over, while they are still in scope. The status is kept rather than returned at once, as the
  // rig's thread has yet to be stopped.
  const int status = console::run_on_terminal(
      [&aids](console::Console& console) { return logger::run_logger(console, aids); });
  // A rig thread stuck in hamlib (opening a rig whose host does not answer)
  // would hold up the shell for minutes: the program ends without it. The
  // terminal is restored by now (or was never taken), each band write is
  // synced and each printout written; only the standard streams are left.
  if (!loaded->stop_rig()) {
    // The process is about to end without the usual clean-up, which would otherwise write out
    // buffered text, so each stream is flushed by hand. The C++ streams go first because they may
    // pass their text on to the C streams, which the last of the three calls then empties.
    std::cout.flush();
    std::cerr.flush();
    // A null argument flushes every open C output stream, not just standard output.
    std::fflush(nullptr);
    // Unlike a return from main, this runs no destructors and no exit handlers, so nothing waits
    // for the thread that did not stop. The shell still sees the status of the logger's run.
    std::_Exit(status);
  }
  // The rig has stopped, so the ordinary way out is open: the locals are destroyed in reverse
  // order, the aids before the object they were taken from.
  return status;
}
