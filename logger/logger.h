// The logger's program-wide state and its top level.
#pragma once

#include <string>

#include "console/console.h"
#include "contest/contest_file.h"
#include "logger/contacts/call_index.h"
#include "logger/entry/entry_line.h"
#include "logger/reports/worked_exchanges.h"
#include "logger/store/band_lock.h"
#include "logger/store/band_log.h"

namespace logger {

// Thrown to restart the program from its start-up (new band, or a changed
// contest description file found by the re-open check).
struct Restart {};

// The contact being gathered from the typed words; kept after a commit.
struct CurrentContact {
  std::string prefix;    // 4 characters once a call was split
  std::string suffix;    // 3 to 7 characters
  std::string exchange;  // 4 characters
  std::string rst;       // the word padded to 4 characters
  std::string time;      // HH:MM: the manual time typed, or the last AUTO stamp
};

struct Logger {
  explicit Logger(console::Console& c) : con(c) {}

  console::Console& con;
  contest::Settings settings;
  std::string band_file;         // "HM" + band + ".DAT"
  BandLock band_lock{con.disk};  // held on band_file from the start-up on
  InMemoryLog log;
  CallIndex index;
  WorkedExchanges worked;
  CurrentContact contact;
  WordState word;
  TypingWindow window;
  std::string mode = "PH";
  bool manual_time = false;  // time mode MANUAL
  std::string operator_call;
  bool commit_request = false;

  bool suffix_first() const { return settings.suffix_dupe_sheets(); }
};

// The whole program: start-up, main loop, restarts; returns the exit status.
int run_logger(console::Console& console);

}  // namespace logger
