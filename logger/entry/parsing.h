// Entry parsing: each finished word is classified by its shape and stored in
// the current contact, or handed to the call sign check.
#pragma once

#include <cstdint>

#include "contest/contest_file.h"
#include "logger/entry/entry_state.h"
#include "logger/entry/modes.h"

namespace logger {

class Band;
class LoggingScreen;

enum class WordClass { kIgnored, kRst, kExchange, kCallSign, kManualTime };

// The nine rules in their order, under exchange code `exchange_code`; the
// first that matches decides.
WordClass classify_word(const WordState& word, int16_t exchange_code, bool manual_time);

// Classifies `word` under the contest's exchange code and the time mode and
// acts on it: the RST value and the exchange are stored in the contact and
// echoed, a call sign goes to the call sign check against `band`, a manual
// time is stored silently, anything else is ignored.
void parse_word(const WordState& word, const contest::Settings& contest, const Modes& modes,
                const Band& band, CurrentContact& contact, LoggingScreen& screen);

}  // namespace logger
