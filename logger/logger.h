// The logger's state, as the parts that its steps take by name: the contest
// settings, the band, the modes, the entry state and the logging screen,
// with the console they reach the outside world through, and the operating
// aids that the command line turned on. Only the
// start-up, which sets every part up, and the main loop, which hands each
// step its parts, see the whole.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "contest/contest_file.h"
#include "logger/aids/operating_aids.h"
#include "logger/band/band.h"
#include "logger/command_table.h"
#include "logger/commands/serial_numbers.h"
#include "logger/entry/entry_state.h"
#include "logger/entry/modes.h"
#include "logger/screen/logging_screen.h"

namespace logger {

struct Logger {
  explicit Logger(console::Console& c, OperatingAids a = {})
      : con(c), screen(c.screen, softkey_labels(command_table(), a)), aids(a) {}

  console::Console& con;
  contest::Settings settings;  // read at every start-up, then only read
  Band band{con.files};
  Modes modes;
  EntryState entry;
  LoggingScreen screen;      // with the labels of the commands offered
  const OperatingAids aids;  // the same for the whole run, restarts and all
  RigState rig;              // what was last taken from the rig
  // The contest's whole band list (its first 20), read at each start-up
  // for the aids that look at every band (--rate, --follow-rig); empty
  // without them.
  std::vector<std::string> band_list;
  // The band of the band list that the rig went to (--follow-rig), held
  // from the main loop to the start-up it restarts, with its lock taken
  // before the band logged was left.
  std::string rig_band;
  BandLock rig_band_lock{con.files.disk()};
  // With --serials in a contest with serial numbers in its exchange: the
  // numbers given, and the one to send (set up at each start-up).
  std::optional<SerialNumbers> serials;

  SerialNumbers* serial_numbers() { return serials ? &*serials : nullptr; }
};

}  // namespace logger
