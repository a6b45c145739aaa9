// The line printer: the printer column with its automatic line end at 80,
// a line feed after every carriage return, and the printer port behind it.
#pragma once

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
  // Pushes buffered bytes out; called at every line end and when a
  // printout ends.
  virtual void flush() {}
};

// The spool file LPT1.TXT in the contest directory: every byte is appended
// to it as a printer would receive it. Cannot be opened for appending:
// "Device Unavailable"; disk full: "Out of Paper"; other write errors:
// "Device Fault".
class SpoolPrinterPort : public PrinterPort {
 public:
  explicit SpoolPrinterPort(Disk& disk, std::string name = "LPT1.TXT");
  ~SpoolPrinterPort() override;
  void send(uint8_t byte) override;
  void flush() override;

 private:
  Disk& disk_;
  std::string name_;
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
  void flush() { port_.flush(); }

 private:
  PrinterPort& port_;
  int column_ = 0;
};

}  // namespace console
