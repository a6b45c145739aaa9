// Enter, the commit of a contact and the re-open check.
#pragma once

namespace logger {

struct Logger;

// Enter: re-open check, commit request, the pending word parsed.
void enter_key(Logger& lg);
// Writes the current contact as the next entry (main loop, on the request).
void commit(Logger& lg);
// Opens the band log file for writing, or throws Restart when the first line
// of the contest description file has changed.
void reopen_check(Logger& lg);
}  // namespace logger
