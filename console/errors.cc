/*
 * Carries a program's end from the place it is raised to the notice, the closed files and the exit
 * status. raise_error and raise_stop turn their call site into address text before they throw, so
 * the ProgramEnd is complete when run_program catches it. finish_program then writes the notice
 * first, closes the files next and shows the screen last.
 */
#include "console/errors.h"

#include <cstdint>
#include <cstdio>

#include "console/console.h"

namespace console {

std::string_view error_message(Error error) {
  switch (error) {
    case Error::kIllegalFunctionCall:
      return "Illegal function call";
    case Error::kOverflow:
      return "Overflow";
    case Error::kOutOfMemory:
      return "Out of memory";
    case Error::kOutOfStringSpace:
      return "Out of string space";
    case Error::kDeviceTimeout:
      return "Device Timeout";
    case Error::kDeviceFault:
      return "Device Fault";
    case Error::kOutOfPaper:
      return "Out of Paper";
    case Error::kFieldOverflow:
      return "FIELD overflow";
    case Error::kBadFileNumber:
      return "Bad file number";
    case Error::kFileNotFound:
      return "File not found";
    case Error::kBadFileMode:
      return "Bad file mode";
    case Error::kFileAlreadyOpen:
      return "File already open";
    case Error::kDiskFull:
      return "Disk full";
    case Error::kInputPastEnd:
      return "Input past end";
    case Error::kBadRecordNumber:
      return "Bad record number";
    case Error::kTooManyFiles:
      return "Too many files";
    case Error::kDeviceUnavailable:
      return "Device Unavailable";
    case Error::kDiskWriteProtect:
      return "Disk Write Protect";
    case Error::kDiskNotReady:
      return "Disk not Ready";
    case Error::kDiskMediaError:
      return "Disk Media Error";
  }
  // Reached only by a number cast to Error that matches no enumerator above.
  return "Unprintable error";
}

std::string location_text(const SourceLocation& where) {
  // The segment half is a hash of the source file's base name (so it does
  // not depend on where the tree was built), the offset half the line.
  std::string_view file = where.file_name();
  if (const auto slash = file.find_last_of("/\\"); slash != std::string_view::npos)
    file.remove_prefix(slash + 1);
  uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : file) {
    // Where char is signed, a character above 127 would otherwise be sign-extended and change the
    // upper 24 bits too, giving another hash than where char is unsigned.
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  // Folds both halves into 16 bits: a hash of 12345678 hex gives 1234 ^ 5678 = 444C.
  const auto segment = static_cast<unsigned>((hash >> 16) ^ (hash & 0xFFFF));
  const auto offset = static_cast<unsigned>(where.line() & 0xFFFF);
  // Four digits, a colon, four digits and the terminating null fill it exactly; the 16-bit masks
  // keep either number from needing a fifth digit.
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", segment & 0xFFFF, offset);
  return text;
}

void raise_error(Error error, SourceLocation where) {
  throw ProgramEnd{ProgramEnd::Kind::kError, error, location_text(where)};
}

void raise_stop(SourceLocation where) {
  throw ProgramEnd{ProgramEnd::Kind::kStop, Error::kIllegalFunctionCall, location_text(where)};
}

void raise_break() { throw ProgramEnd{ProgramEnd::Kind::kBreak, Error::kIllegalFunctionCall, {}}; }

void raise_normal_end() {
  throw ProgramEnd{ProgramEnd::Kind::kNormal, Error::kIllegalFunctionCall, {}};
}

namespace {

// Every open file closed as by close; a failure while closing cannot
// replace the report already on the screen.
void close_every_file(Files& files) {
  // An exception let out here would also keep finish_program from showing the screen, and in
  // run_program would take the place of the one being passed on.
  try {
    files.close_all();
  } catch (...) {
  }
}

}  // namespace

int finish_program(Console& console, const ProgramEnd& end) {
  Screen& screen = console.screen;
  const auto line_end = [&] { screen.write_char(13); };
  int status = 0;
  switch (end.kind) {
    case ProgramEnd::Kind::kNormal:
      line_end();
      break;
    case ProgramEnd::Kind::kStop:
      // Leaves the row the cursor is on, so the notice starts on its own row; of the two line ends
      // after it, the second leaves an empty row.
      line_end();
      screen.write("STOP");
      screen.write(" at address ");
      screen.write(end.location);
      line_end();
      line_end();
      break;
    case ProgramEnd::Kind::kError:
      line_end();
      screen.write(error_message(end.error));
      screen.write(" at address ");
      screen.write(end.location);
      line_end();
      line_end();
      status = 1;
      break;
    case ProgramEnd::Kind::kBreak:
      line_end();
      screen.write("*Break*");
      line_end();
      status = 1;
      break;
  }
  close_every_file(console.files);
  console.display.show(screen);
  return status;
}

int run_program(Console& console, const std::function<void()>& body) {
  try {
    body();
  } catch (const ProgramEnd& end) {
    return finish_program(console, end);
  } catch (...) {
    close_every_file(console.files);
    throw;
  }
  // Stands outside the try block, so a ProgramEnd thrown while finishing is not caught above and
  // finished a second time.
  return finish_program(console, ProgramEnd{});
}

}  // namespace console
