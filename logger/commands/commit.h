// Enter and the commit of a contact: the current contact becomes the next
// entry of the band, on the disk before the next key is read.
#pragma once

#include "contest/contest_file.h"
#include "logger/entry/entry_state.h"
#include "logger/entry/modes.h"

namespace console {
class Clock;
}

namespace logger {

class Band;
class LoggingScreen;

// Enter: the re-open check (the band log file stays open for the commit),
// the commit request, and the pending word parsed as if a blank had ended
// it.
void enter_key(const contest::Settings& contest, const Modes& modes, Band& band, EntryState& entry,
               LoggingScreen& screen);

// Writes the current contact as the next entry, stamped with the clock's
// date and (in AUTO time mode) time, the mode and the operator call sign;
// then the multiplier count and the recent entries are shown again. The
// main loop runs it when it finds the commit request.
void commit(const contest::Settings& contest, const Modes& modes, console::Clock& clock, Band& band,
            CurrentContact& contact, LoggingScreen& screen);

}  // namespace logger
