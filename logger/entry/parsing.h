// Entry parsing: each finished word is classified by its shape and stored in
// the current contact, or handed to the call sign check.
#pragma once

#include <cstdint>

#include "contest/contest_file.h"
#include "logger/entry/entry_state.h"
#include "logger/entry/modes.h"

namespace aids {
class CallHistory;
class Countries;
}  // namespace aids

namespace logger {

class Band;
class LoggingScreen;

enum class WordClass { kIgnored, kRst, kExchange, kCallSign, kManualTime };

// The nine rules in their order, under exchange code `exchange_code`; the
// first that matches decides.
WordClass classify_word(const WordState& word, int16_t exchange_code, bool manual_time);

// Whether the word typed so far is a call sign (rules 7 and 8), or keys
// still to come could make it one: letters and digits only, with at most
// five letters and two digits; after a slash, which ends the counting, the
// counts must already make it one. Any other character but the slash rules
// it out. For the check partial, while the word is typed.
bool may_become_call_sign(const WordState& word);

// Classifies `word` under the contest's exchange code and the time mode and
// acts on it: the RST value and the exchange are stored in the contact and
// echoed, a call sign goes to the call sign check against `band` (and the
// country file and the call history, when there are), a manual time is
// stored silently, anything else is ignored.
void parse_word(const WordState& word, const contest::Settings& contest, const Modes& modes,
                const Band& band, CurrentContact& contact, LoggingScreen& screen,
                const aids::Countries* countries = nullptr,
                const aids::CallHistory* history = nullptr);

}  // namespace logger
