// Enter, the commit of a contact, the re-open check and the recent-entries
// panel.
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
// Rows 4-14: the last eleven entries, newest on row 14.
void draw_recent_entries(Logger& lg);

}  // namespace logger
