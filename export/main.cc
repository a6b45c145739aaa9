// log_export: writes a finished contest as a Cabrillo or ADIF file.
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "export/command_line.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::time_t t = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&t, &utc);
  // `tm_year` counts from 1900 and `tm_mon` from 0, so January 2026 arrives as 126 and 0 and
  // becomes 2026 and 1. The time is UTC whatever the machine's local zone.
  const contest_export::Timestamp now{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                                      utc.tm_hour,        utc.tm_min,     utc.tm_sec};
  return contest_export::run_log_export(args, std::cout, std::cerr, now,
                                        argc > 0 ? argv[0] : "log_export");
}
