// How contacts are logged: set by the mode, time-mode and operator commands,
// read by the parsing of a typed time and written into every record by the
// commit.
#pragma once

#include <string>

namespace logger {

struct Modes {
  std::string mode = "PH";    // PH or CW; PH again at every start-up
  bool manual_time = false;   // time mode MANUAL; AUTO again at every start-up
  std::string operator_call;  // empty until the first O; kept across restarts
};

}  // namespace logger
