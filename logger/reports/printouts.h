// Printouts to the printer: the chronological listing (L), the dupe sheet
// with the exchanges worked (D) and the scoring printout (W).
#pragma once

namespace logger {

struct Logger;

void print_chronological_log(Logger& lg);
void print_dupe_sheet(Logger& lg);
void print_scoring(Logger& lg);

// ESC H: the user-key label set written to the screen.
void write_user_key_labels(Logger& lg);

}  // namespace logger
