// The log_export command line: options, help, exit statuses and the
// output file.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "export/export.h"

namespace contest_export {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // an error, or an entry skipped without --skip-bad
inline constexpr int kExitUsage = 2;

// Runs log_export on `args` (without the program name): the file goes to
// `out` or to the -o file, messages to `err`. `now` stamps an ADIF file.
// Returns the exit status.
int run_log_export(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const Timestamp& now);

// Writes `bytes` to `path` whole or not at all: a temporary file in the
// same directory, synced, then renamed over `path`. Returns an error text,
// empty on success.
std::string write_file_atomically(const std::string& path, const std::string& bytes);

}  // namespace contest_export
