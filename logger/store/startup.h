// The logger start-up: banner, contest settings, band prompt and check, the
// load of the band log, function keys and the logging screen.
#pragma once

namespace logger {

struct Logger;

// Runs every step of the start-up, ending with the recent-entries panel
// drawn; the caller then enters the main loop.
void start_up(Logger& lg);

}  // namespace logger
