// The logger start-up: banner, contest settings, band prompt and check, the
// load of the band, function keys and the logging screen.
#pragma once

namespace logger {

struct Logger;

// Runs every step of the start-up, setting up every part of `lg` (the
// operator call sign, the RST value and the manual time are kept), and
// ends with the recent entries drawn; the caller then enters the main
// loop.
void start_up(Logger& lg);

}  // namespace logger
