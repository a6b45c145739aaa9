// Entry parsing: each finished word is classified by its shape and stored in
// the current contact, or handed to the call sign check.
#pragma once

#include <cstdint>

namespace logger {

struct Logger;
struct WordState;

enum class WordClass { kIgnored, kRst, kExchange, kCallSign, kManualTime };

// The nine rules in their order, under exchange code `exchange_code`; the
// first that matches decides.
WordClass classify_word(const WordState& word, int16_t exchange_code, bool manual_time);

// Classifies lg.word and acts on it: the RST value and the exchange are
// stored and echoed on row 17, a call sign goes to the call sign check, a
// manual time is stored silently, anything else is ignored.
void parse_word(Logger& lg);

}  // namespace logger
