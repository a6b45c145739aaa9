// Run-time error reports and the ways a program ends.
//
// Every failure of the console, the printer or a file ends the program: the
// failing operation throws a ProgramEnd, which unwinds to the top of the
// program (run_program), where the end notice is written and every open file
// is closed. Nothing deep inside a program calls exit().
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace console {

class Console;

// Error numbers select the message; the number itself is never shown.
enum class Error : int {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kOutOfStringSpace = 14,
  kDeviceTimeout = 24,
  kDeviceFault = 25,
  kOutOfPaper = 27,
  kFieldOverflow = 50,
  kBadFileNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadRecordNumber = 63,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kDiskWriteProtect = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
};

// The message text of an error, for example "File not found".
std::string_view error_message(Error error);

// The place in the source a program end was raised at. Filled by the
// compiler at the call site through the default arguments of current(), as
// std::source_location would be (which not every compiler we build with
// can use with this standard library).
class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          unsigned line = __builtin_LINE()) {
    return SourceLocation(file, line);
  }
  constexpr const char* file_name() const { return file_; }
  constexpr unsigned line() const { return line_; }

 private:
  constexpr SourceLocation(const char* file, unsigned line) : file_(file), line_(line) {}
  const char* file_;
  unsigned line_;
};

// Four upper-case hex digits, a colon and four more ("1A2F:04B7"), derived
// from the source place: the same place always gives the same text.
std::string location_text(const SourceLocation& where);

// Thrown to end the program; caught by run_program.
struct ProgramEnd {
  enum class Kind { kNormal, kStop, kError, kBreak };
  Kind kind = Kind::kNormal;
  Error error = Error::kIllegalFunctionCall;  // meaningful for kError only
  std::string location;                       // for kStop and kError
};

[[noreturn]] void raise_error(Error error, SourceLocation where = SourceLocation::current());
[[noreturn]] void raise_stop(SourceLocation where = SourceLocation::current());
[[noreturn]] void raise_break();
[[noreturn]] void raise_normal_end();

// Writes the end notice of `end` on the screen (whatever the current output
// was), closes every open file and shows the final screen. Returns the exit
// status: 0 for a normal end and a stop, 1 for an error report and a break.
int finish_program(Console& console, const ProgramEnd& end);

// Runs a program body; its return (or a ProgramEnd) ends the program as
// finish_program says. A body that returns is a normal end. Any other
// exception (a scripted key source running dry in a test) closes every open
// file and is passed on.
int run_program(Console& console, const std::function<void()>& body);

}  // namespace console
