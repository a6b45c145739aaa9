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
inline constexpr int kExitUsage = 2;    // as console::kExitUsage

// Runs log_export on `args` (without the program name): the file goes to
// `out` or to the -o file, messages to `err`, each starting with the name
// it was started by (`invoked_as`, argv[0]). `now` stamps an ADIF file.
// Returns the exit status.
int run_log_export(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const Timestamp& now, const std::string& invoked_as = "log_export");

// Writes `bytes` to the -o file `path`. A regular file (or a new name) is
// replaced whole or not at all: a temporary file in the same directory,
// synced, then renamed over it, keeping the old file's permission bits; a
// file the user may not write is refused. A symbolic link to a regular file
// stays a link and its target is replaced so. A FIFO, a device or a link to
// one is written directly, as a shell redirection would, and stays what it
// is. Returns an error text, empty on success.
std::string write_output_file(const std::string& path, const std::string& bytes);

}  // namespace contest_export
