// The end signals: SIGINT, SIGTERM and SIGHUP end a program wherever it is.
//
// The handler only notes the request. It is installed without SA_RESTART,
// so whatever waits when a signal comes (a key read, an open or a read of a
// FIFO or a device, a write to the printer) wakes with EINTR, sees the
// request and ends the program with its normal end; so does the printer
// waiting for a reader, between its tries. Work that reads on without ever
// waiting (a file that never ends) asks end_requested() between its reads.
// Writes to data files are never cut short by a request: a record or a
// block is written whole, and the request is seen at the next open, read or
// key. The program's exit status then tells the shell which signal ended
// it (128 + its number), as if the signal had killed it.
#pragma once

namespace console {

// Installs the handler for the three signals and clears an earlier request.
void install_end_signal_handlers();
// Puts back the handlers that were there before, and clears the request.
void restore_end_signal_handlers();
// True once one of the three signals arrived since the handlers were
// installed.
bool end_requested();
// The number of the end signal that arrived since the handlers were
// installed (the last one, when several did), 0 when none did.
int end_signal();
// Notes a hang-up as SIGHUP would: the terminal went away without one.
void note_hangup();
// The signals whose handlers install_end_signal_handlers() installs, for
// waits that block them and take them only while they wait.
const int* end_signals_begin();
const int* end_signals_end();

}  // namespace console
