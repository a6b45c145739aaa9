// The logger program as a whole.
#pragma once

#include "logger/aids/operating_aids.h"

namespace console {
class Console;
}

namespace logger {

// Start-up, main loop, and the start-up again after each restart, until the
// program ends, with the operating aids `aids` (none by default); returns
// the exit status.
int run_logger(console::Console& console, const OperatingAids& aids = {});

}  // namespace logger
