// Shared pieces of the fault sweeps: the disk failures injected at each
// write in turn, the report each must give, and a look for that report.
#pragma once

#include <cerrno>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace console::testing {

struct DiskFault {
  const char* name;
  int error;            // errno the disk returns
  std::string message;  // the run-time error report it must give
};

inline const std::vector<DiskFault> kDiskFaults = {
    {"disk full", ENOSPC, "Disk full"},
    {"write-protected", EROFS, "Disk Write Protect"},
    {"not ready", ENXIO, "Disk not Ready"},
    {"media error", EIO, "Disk Media Error"},
};

// Whether a row of the screen begins with the report: the message,
// " at address " and the place (the rest of the row may hold what the report
// was written over).
inline bool shows_report(const Screen& screen, const std::string& message) {
  const std::regex report(message + " at address [0-9A-F]{4}:[0-9A-F]{4}");
  for (int r = 1; r <= Screen::kRows; ++r)
    if (std::regex_search(screen.row_text(r), report, std::regex_constants::match_continuous))
      return true;
  return false;
}

// The rows of the screen, for a failure message.
inline std::string screen_text(const Screen& screen) {
  std::string s;
  for (int r = 1; r <= Screen::kRows; ++r) s += screen.row_text(r) + "|\n";
  return s;
}

}  // namespace console::testing
