// The terminal modes a program switches off while it runs and puts back
// at its end, as control sequences that terminals which do not know them
// ignore. No mode is asked for (a terminal's answer would arrive among the
// keys, and the Linux console and vt100 never answer): what xterm and its
// kin had is saved in the terminal itself (XTSAVE) and restored from there
// (XTRESTORE).
//
// Off while the program runs, because they make the terminal send keys
// the operator did not type: the mouse reports (1000, 1002, 1003, 1006,
// 1015), focus reports (1004), alternate scroll (1007: the mouse wheel
// sends cursor keys on the alternate screen) and bracketed paste (2004);
// and xterm's modifyOtherKeys, under which Ctrl-C arrives as ESC [27;5;99~
// (the key decoder reads that form too). At the end modifyOtherKeys goes
// back to the terminal's own setting, which is all a program can ask for.
//
// The keypad is switched to numeric mode and the cursor keys to normal
// mode at start and again at the end (curses does that, with the
// terminal description's rmkx); their modes before (DECNKM 66, DECCKM 1)
// are saved here too and restored after curses is done, so xterm gets
// back an application keypad it had. A terminal that cannot save them is
// left in numeric mode: what it had cannot be known without a query.
#pragma once

#include <string>

namespace console::terminal {

// Written at start, before the program reads a key.
std::string modes_at_start();

// Written at the end, after curses has written its last byte.
std::string modes_at_end();

}  // namespace console::terminal
