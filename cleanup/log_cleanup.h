// log_cleanup: turns a text file whose lines are laid out like band log
// records (a band log file changed with a text editor) back into a standard
// band log file of 55-byte records with a fresh end-of-log marker.
//
// The file is rewritten in place: it keeps its permission bits and hard
// links, and a symbolic link keeps pointing at the file it cleans. What the
// rewrite changes is saved first in a journal (CLEANUP$.TMP), so a full
// disk, a write error or an end signal half way leaves the operator's file
// exactly as it was, and a run cut off by a crash or a power cut is put
// back by the next run before anything else. The band is locked as the
// logger locks it, so a band that a logger works is never cleaned.
#pragma once

namespace console {
class Console;
class Disk;
}  // namespace console

namespace cleanup {

// The program up to its normal end. Failures end it by raising the
// run-time error report. False when it refused to go on (a band a logger
// holds, a journal it cannot put back), with the reason on the screen and
// nothing written.
bool clean_up_log(console::Console& console);

}  // namespace cleanup

// The whole program with its program end; returns the exit status (1 for
// a refusal too).
int run_cleanup(console::Console& console);
