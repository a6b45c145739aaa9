// Commands that change logged entries: delete (E), undo (U) and edit (F).
// Each writes the band log file through the re-open check.
#pragma once

#include "logger/entry/entry_state.h"

namespace aids {
class Countries;
}
namespace console {
class Keyboard;
}

namespace logger {

class Band;
class LoggingScreen;
class SerialNumbers;

// With `serials` (null: no serial numbers), each keeps the file of the
// numbers given in step with the band log file and row 3's number current:
// a deleted entry's number stays unused, the newest entry's number is
// taken back by the undo, and an edited entry's number follows it.

// E: the entry number asked for on the message row; the entry removed (the
// newest entry takes its number) and the recent entries shown again.
void delete_command(Band& band, console::Keyboard& keyboard, LoggingScreen& screen,
                    SerialNumbers* serials = nullptr);
// U: the newest entry removed, its call, exchange and RST value back in the
// current contact and on the echo row (with a country file, the call's
// country beside them).
void undo_command(Band& band, CurrentContact& contact, LoggingScreen& screen,
                  const aids::Countries* countries = nullptr, SerialNumbers* serials = nullptr);
// F: the entry number asked for, its log line edited in place on row 20
// (over the typing window `window`) and written back to its record.
void edit_command(Band& band, console::Keyboard& keyboard, const TypingWindow& window,
                  LoggingScreen& screen, SerialNumbers* serials = nullptr);

}  // namespace logger
