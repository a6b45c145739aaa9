// Keying CW from the logging screen (--cw): the messages keyed by Esc 1-9,
// the speed changed by Esc + and Esc -, the keying stopped by Esc Esc, all
// in CW mode only and none of them waiting for the keyer; and the keyer's
// state on row 1.
#pragma once

#include <string>

#include "aids/cw_keyer.h"
#include "logger/entry/entry_state.h"
#include "logger/entry/modes.h"

namespace logger {

class LoggingScreen;
struct OperatingAids;

// Each step of the speed keys, in WPM.
inline constexpr int kCwSpeedStep = 2;

// The call a message keys for {CALL}: the word being typed while it may
// still become a call sign, so that a call may be keyed before its blank
// (or a call typed again to correct it); otherwise the call of the
// current contact; "" with neither.
std::string call_to_key(const EntryState& entry);

// Message `n` (1-9) keyed with its macros filled in from the contact being
// logged, {NR} by `serial` (the number row 3 shows with --serials);
// nothing in PH mode.
void key_cw_message(int n, const OperatingAids& aids, const Modes& modes, const EntryState& entry,
                    int serial, LoggingScreen& screen);
// The speed changed by `step` WPM (held within 10 and 60); nothing in PH
// mode.
void change_cw_speed(int step, const OperatingAids& aids, const Modes& modes,
                     LoggingScreen& screen);
// The keying stopped at once; nothing in PH mode.
void stop_cw(const OperatingAids& aids, const Modes& modes, LoggingScreen& screen);

// Row 1's text for the keyer: "CW 28 WPM", "CW 28 WPM SENDING" while a
// message is keyed, "KEYER NOT ANSWERING" after a refused send.
std::string keyer_text(aids::CwKeyer::State state, int wpm);
void show_keyer(const aids::CwKeyer& keyer, LoggingScreen& screen);

}  // namespace logger
