// The operating aids in the logger: what the command line turned on (a rig
// read through hamlib, a master list of calls, a country file) for the
// whole run, and what the logging screen makes of them on rows 15 and 16.
// With none of them on, nothing here is ever called and those rows stay
// blank.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "aids/rig_snapshot.h"
#include "logger/entry/entry_state.h"
#include "logger/entry/modes.h"

namespace aids {
class Countries;
class MasterList;
class RigMonitor;
}  // namespace aids

namespace logger {

class Band;
class LoggingScreen;

// The aids the command line turned on; each is absent (null) when its
// option was not given. They outlive the logger's run.
struct OperatingAids {
  const aids::MasterList* master_list = nullptr;  // --scp: check partial, row 15
  const aids::Countries* countries = nullptr;     // --cty: the country, row 16
  aids::RigMonitor* rig = nullptr;                // --rig: the rig, row 16
  bool rate = false;        // --rate: the contest's rate, row 3 from column 41
  bool follow_rig = false;  // --follow-rig (with a rig): the band follows the rig's
};

// What the logger last took from the rig.
struct RigState {
  // As row 16 shows it: the commit stores its frequency.
  aids::RigSnapshot shown;
  // The rig's mode (hamlib's) that the logger's mode last followed; 0
  // before the rig first gave one. A change from it is followed once.
  std::uint64_t followed_mode = 0;
  // The warning tone has sounded for the rig standing off the band.
  bool out_of_band = false;
};

// Row 15 for the word being typed: from its third character, while it may
// still become a call sign, the master list's calls that hold it (as many
// as fit in the row), those logged on the band in reverse video; blank
// otherwise.
void show_partial_calls(const aids::MasterList& list, const WordState& word, const Band& band,
                        LoggingScreen& screen);

// Whether `call` (letters, digits and slashes, as a master list holds it)
// is logged on the band: an entry has its call key, so that typing it would
// bring the dupe warning.
bool logged_on_band(std::string_view call, const Band& band);

// What the logger makes of the rig as `rig` shows it while the band `band`
// is logged: row 16's rig text; the logger's mode following a change of
// the rig's mode (as the mode command would, softkey label 2 redrawn; a
// mode that is neither CW nor voice keeps it); and the warning tone once
// when the rig moves off the band.
void follow_rig(const aids::RigSnapshot& rig, std::string_view band, RigState& state, Modes& modes,
                LoggingScreen& screen);

// The ninth field of a record committed now: the rig's frequency as row 16
// shows it, or nothing (blanks) with no rig on.
std::string rig_ninth_field(const OperatingAids& aids, const RigState& state);

}  // namespace logger
