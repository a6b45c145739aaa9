// The command line of every program: --help and --version, the options a
// program adds, and a one-line usage error for anything else, with the
// ordinary getopt_long conventions (--name=value or --name value, unique
// abbreviations of long names, -xVALUE, "--" before operands). A program
// given no arguments runs exactly as it always has.
//
//   int main(int argc, char** argv) {
//     if (auto status = console::read_command_line(argc, argv, kProgram, std::cout, std::cerr))
//       return *status;
//     return console::run_on_terminal(logger::run_logger);
//   }
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace console {

inline constexpr int kExitUsage = 2;

// An option a program adds beyond --help and --version.
struct ProgramOption {
  std::string name;   // the long name, without "--"
  char letter = 0;    // the short form, 0 for none
  std::string value;  // the value's name in the help ("FILE"); empty: a flag
  std::string help;   // what it does; each '\n' starts a further help line
  // Takes the option's value ("" for a flag) when the option is read.
  // Returns the text of the usage error when the value will not do, empty
  // when it is taken.
  std::function<std::string(const std::string& value)> take;
};

// What --help and --version tell about a program.
struct ProgramDescription {
  std::string name;         // the name it is installed under, for --version
  std::string description;  // after the usage line: what the program does
  std::string details;      // after the options: its files, keys and notes
  std::vector<ProgramOption> options;
  // Run once every option was taken, when the program is to run: the text
  // of a usage error for options that will not do together ("--rig-port
  // needs --rig"), empty when they will. None: any combination goes.
  std::function<std::string()> check = nullptr;
};

// Reads the command line. Returns nothing when the program is to run, or
// the exit status it is to end with at once: 0 after --help or --version
// (written to `out`), kExitUsage after a usage error (one line on `err`).
std::optional<int> read_command_line(int argc, char* argv[], const ProgramDescription& program,
                                     std::ostream& out, std::ostream& err);

// The name a program was started by, for its messages: the last part of
// `argv0`, or `fallback` (the installed name) when there is none.
std::string invoked_name(const char* argv0, const std::string& fallback);

// The --version text: "NAME (PACKAGE) VERSION", then the copyright and
// licence lines.
std::string version_text(const std::string& name);

// The --help text; `invoked_as` is the name in its usage line.
std::string help_text(const ProgramDescription& program, const std::string& invoked_as);

}  // namespace console
