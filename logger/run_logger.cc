#include "logger/run_logger.h"

#include "console/console.h"
#include "logger/logger.h"
#include "logger/main_loop.h"
#include "logger/start_up.h"

namespace logger {

int run_logger(console::Console& console, const OperatingAids& aids) {
  Logger lg(console, aids);
  return console::run_program(console, [&lg] {
    lg.modes.manual_time = false;  // program start: time mode AUTO
    for (;;) {
      try {
        start_up(lg);
        main_loop(lg);
      } catch (const Restart&) {
        // The start-up opens its files afresh; none may be left open by the
        // operation that was abandoned.
        lg.con.files.close_all();
      }
    }
  });
}

}  // namespace logger
