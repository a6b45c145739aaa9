// The operating aids in the logger: what the command line turned on (a rig
// read through hamlib, a master list of calls, a country file) for the
// whole run, and what the logging screen makes of them on rows 15 and 16.
// With none of them on, nothing here is ever called and those rows stay
// blank.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "aids/rig_snapshot.h"
#include "logger/entry/entry_state.h"
#include "logger/entry/modes.h"

namespace aids {
class CallHistory;
class Countries;
class CwKeyer;
class CwMessages;
class MasterList;
class RigMonitor;
}  // namespace aids

namespace console {
class Disk;
}
namespace contest {
class BandLock;
}

namespace logger {

class Band;
class LoggingScreen;

// The aids the command line turned on; each is absent (null) when its
// option was not given. They outlive the logger's run.
struct OperatingAids {
  const aids::MasterList* master_list = nullptr;  // --scp: check partial, row 15
  const aids::Countries* countries = nullptr;     // --cty: the country, row 16
  aids::RigMonitor* rig = nullptr;                // --rig: the rig, row 16
  // --cw: the messages keyed by Esc 1-9 in CW mode, the station's call
  // for them (--mycall), the keyer's state on row 1. Both or neither.
  aids::CwKeyer* keyer = nullptr;
  const aids::CwMessages* cw_messages = nullptr;
  std::string_view my_call = {};
  const aids::CallHistory* history = nullptr;  // --history: row 15 at a call check
  bool rate = false;                           // --rate: the contest's rate, row 3 from column 41
  // --serials: the serial number to send, row 3 from column 31, and
  // SERIALS.DAT; --serial-per-band: a sequence of its own on each band.
  bool serials = false;
  bool serial_per_band = false;
  bool follow_rig = false;  // --follow-rig (with a rig): the band follows the rig's
};

// The band of the contest that the rig went to, as --follow-rig follows
// it.
struct BandFollowing {
  // The band of the band list the rig is on, when it is not the band
  // logged; empty otherwise.
  std::string band;
  // It has been on it for a second (the band's timer went off).
  bool due = false;
  // It could not be followed (another position holds it, or its band log
  // file is missing): not tried again until the rig leaves it.
  bool refused = false;
  // A word or a command since the last commit or the start-up: the band is
  // not changed under what the operator is doing.
  bool typed = false;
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
  BandFollowing following;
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

// The band of `bands` (the contest's band list) other than `logged` that the
// rig is on; empty when it is on `logged`, outside every band of the list,
// or offline. The first of the list when two name the same band.
std::string band_of_rig(const aids::RigSnapshot& rig, const std::vector<std::string>& bands,
                        std::string_view logged);

// The rig's band as `rig` shows it, for --follow-rig: true when it has gone
// to another band of the list just now, so that its second begins (the
// caller sets the band's timer).
bool note_rig_band(const aids::RigSnapshot& rig, const std::vector<std::string>& bands,
                   std::string_view logged, BandFollowing& following);

// The band to change to now: the rig's, once it has been there for a second
// and nothing was typed since the last commit (`entry` shows no word being
// typed either). Its lock is taken into `lock` first; a band held at
// another position shows that on the message row and is not followed, nor
// is a band whose log file is missing or whose clean-up was cut off. Empty when there is nothing to
// change to.
std::string band_to_follow(BandFollowing& following, const EntryState& entry, console::Disk& disk,
                           contest::BandLock& lock, LoggingScreen& screen);

// On the message row after the band followed the rig: the start-up made
// the last entry loaded the current contact, in time mode AUTO, and Enter
// would log it again ("TIME AUTO - ENTER LOGS K2AB AGAIN").
std::string band_followed_message(const CurrentContact& contact);

// The ninth field of a record committed now: the rig's frequency as row 16
// shows it, or nothing (blanks) with no rig on.
std::string rig_ninth_field(const OperatingAids& aids, const RigState& state);

}  // namespace logger
