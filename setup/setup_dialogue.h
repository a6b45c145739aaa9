// The contest setup program: asks for the settings of a contest, writes the
// contest description file as the answers come, creates the empty band log
// files and ends with the stop notice.
#pragma once

namespace console {
class Console;
}

namespace setup {

// Runs the whole program on `console`; returns the exit status.
int run_setup(console::Console& console);

}  // namespace setup
