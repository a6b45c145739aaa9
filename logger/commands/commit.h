// Enter and the commit of a contact: the current contact becomes the next
// entry of the band, on the disk before the next key is read.
#pragma once

#include <string_view>

#include "contest/contest_file.h"
#include "logger/entry/entry_state.h"
#include "logger/entry/modes.h"

namespace aids {
class Countries;
}
namespace console {
class Clock;
}

namespace logger {

class Band;
class LoggingScreen;
class SerialNumbers;

// Enter: the re-open check (the band log file stays open for the commit),
// the commit request, and the pending word parsed as if a blank had ended
// it (a call looked up in the country file too, when there is one).
void enter_key(const contest::Settings& contest, const Modes& modes, Band& band, EntryState& entry,
               LoggingScreen& screen, const aids::Countries* countries = nullptr);

// Writes the current contact as the next entry, stamped with the clock's
// date and (in AUTO time mode) time, the mode, the operator call sign and
// in the ninth field `ninth` (the rig's frequency; blanks when empty); then
// the multiplier count and the recent entries are shown again. With
// `serials`, the contact is given the serial number shown before its entry
// is written, and the next number is shown after. The main loop runs it
// when it finds the commit request.
void commit(const contest::Settings& contest, const Modes& modes, console::Clock& clock, Band& band,
            CurrentContact& contact, LoggingScreen& screen, std::string_view ninth = {},
            SerialNumbers* serials = nullptr);

}  // namespace logger
