// The line printer: the printer column with its automatic line end at 80,
// a line feed after every carriage return, and the printer port behind it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/layout.h"

namespace console {

class Disk;

// Where printed bytes go. A port that fails raises the run-time error its
// status selects ("Device Unavailable", "Device Timeout", "Out of Paper",
// "Device Fault").
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  virtual void send(uint8_t byte) = 0;
  // Pushes buffered bytes out; called at every line end.
  virtual void flush() {}
  // A printout is done: pushes its bytes out and lets go of the printer, so
  // that a print spooler sees where the printout ends.
  virtual void end_printout() { flush(); }
};

// How long the printer may go without a reader (a named pipe nobody reads
// yet) before "Device Timeout".
inline constexpr std::chrono::milliseconds kPrinterReaderWait{5000};

// The printer LPT1.TXT in the contest directory. Each printout opens it,
// adds its bytes at the end as a printer would receive them, and closes it
// when the printout is done, so LPT1.TXT may be
//   - an ordinary file, which grows by each printout (and is created by
//     the first);
//   - a named pipe that a print spooler reads: the reader gets each
//     printout ended by end-of-file;
//   - a link to a printer device such as /dev/usb/lp0.
// It is never truncated, read, sized or seeked, and never created through
// a link whose target is missing.
//
// Failures: cannot be opened, or a link to nothing: "Device Unavailable";
// a named pipe without a reader for `reader_wait`, or a reader that goes
// away: "Device Timeout"; disk full or printer out of paper: "Out of
// Paper"; other write errors: "Device Fault". An end signal while it waits
// for a reader, or for a reader to take its bytes, ends the program with its
// normal end; the rest of a printout that an end signal cut short is not
// written on the way out.
class SpoolPrinterPort : public PrinterPort {
 public:
  explicit SpoolPrinterPort(Disk& disk, std::string name = "LPT1.TXT",
                            std::chrono::milliseconds reader_wait = kPrinterReaderWait);
  ~SpoolPrinterPort() override;
  void send(uint8_t byte) override;
  void flush() override;
  void end_printout() override;

 private:
  void open();
  void close();

  Disk& disk_;
  std::string name_;
  std::chrono::milliseconds reader_wait_;
  int fd_ = -1;
  std::string buffer_;
};

class Printer : public PrintTarget {
 public:
  explicit Printer(PrinterPort& port) : port_(port) {}

  int line_width() const override { return 80; }
  int column() const override { return column_; }
  void put(uint8_t c) override;  // CR brings LF; 80 printable chars bring a line end
  void line_end() override { put(13); }
  // The end of a printout: the port pushes out what it holds and lets go
  // of the printer.
  void flush() { port_.end_printout(); }

 private:
  PrinterPort& port_;
  int column_ = 0;
};

}  // namespace console
