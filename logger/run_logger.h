// The logger program as a whole.
#pragma once

namespace console {
class Console;
}

namespace logger {

// Start-up, main loop, and the start-up again after each restart, until the
// program ends; returns the exit status.
int run_logger(console::Console& console);

}  // namespace logger
