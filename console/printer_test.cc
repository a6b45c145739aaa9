#include "console/printer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "console/disk.h"
#include "console/errors.h"
#include "console/layout.h"
#include "console/testing/fakes.h"

namespace console {
namespace {

using testing::CapturePrinterPort;

std::optional<Error> error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const ProgramEnd& end) {
    if (end.kind == ProgramEnd::Kind::kError) return end.error;
  }
  return std::nullopt;
}

// Records the bytes and marks every flush with '|'.
class FlushRecordingPort : public PrinterPort {
 public:
  void send(uint8_t byte) override { record += static_cast<char>(byte); }
  void flush() override { record += '|'; }
  std::string record;
};

void put_all(Printer& p, const std::string& s) {
  for (char c : s) p.put(static_cast<uint8_t>(c));
}

TEST(PrinterTest, PrinterBytes) {
  const std::string x40(40, 'X'), x79(79, 'X'), x80(80, 'X');
  struct Case {
    const char* name;
    std::string sent;
    std::string want;
  } cases[] = {
      {"short line", "AB\r", "AB\r\n"},
      {"79 chars", x79 + "\r", x79 + "\r\n"},
      // The printer ends the full line itself, so the line end that follows
      // gives an empty line.
      {"80 chars", x80 + "\r", x80 + "\r\n\r\n"},
      {"81 chars", x80 + "Y\r", x80 + "\r\nY\r\n"},
      {"control codes do not count", x40 + "\x1b\x0c" + x40 + "Z",
       x40 + "\x1b\x0c" + x40 + "\r\nZ"},
      {"line feed alone is sent as it is", "A\nB\r", "A\nB\r\n"},
      {"page end", "\x0c\r", "\x0c\r\n"},
      {"high codes are printable", std::string(80, '\xC4') + "\r",
       std::string(80, '\xC4') + "\r\n\r\n"},
  };
  for (const Case& c : cases) {
    CapturePrinterPort port;
    Printer printer(port);
    put_all(printer, c.sent);
    EXPECT_EQ(port.bytes(), c.want) << c.name;
  }
}

TEST(PrinterTest, ColumnCountsPrintableCharactersSinceTheLastLineEnd) {
  CapturePrinterPort port;
  Printer printer(port);
  put_all(printer, "ABC\x1b\x0c\n");
  EXPECT_EQ(printer.column(), 3);
  printer.line_end();
  EXPECT_EQ(printer.column(), 0);
  put_all(printer, std::string(80, 'X'));
  EXPECT_EQ(printer.column(), 0);
}

TEST(PrinterTest, EightyCharacterLineThroughPrintItems) {
  CapturePrinterPort port;
  Printer printer(port);
  Print(printer).text(std::string(80, 'L')).end();
  EXPECT_EQ(port.bytes(), std::string(80, 'L') + "\r\n\r\n");
}

TEST(PrinterTest, PortIsFlushedAtEveryLineEnd) {
  FlushRecordingPort port;
  Printer printer(port);
  put_all(printer, "A\rB" + std::string(79, 'C'));
  EXPECT_EQ(port.record, "A\r\n|B" + std::string(79, 'C') + "\r\n|");
}

TEST(PrinterTest, CapturePortFailsFromTheNthByte) {
  CapturePrinterPort port;
  Printer printer(port);
  put_all(printer, "AB");
  port.fail_at(2, Error::kOutOfPaper);
  printer.put('C');
  EXPECT_EQ(error_of([&] { printer.put('D'); }), Error::kOutOfPaper);
  EXPECT_EQ(error_of([&] { printer.put('E'); }), Error::kOutOfPaper);
  EXPECT_EQ(port.bytes(), "ABC");
}

class SpoolTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  PosixDisk posix{dir.path()};
  testing::FaultyDisk disk{posix};
};

TEST_F(SpoolTest, BytesAreAppendedToLpt1) {
  dir.write("LPT1.TXT", "OLD\r\n");
  {
    SpoolPrinterPort port(disk);
    Printer printer(port);
    Print(printer).text("HELLO").end();
    EXPECT_EQ(dir.read("LPT1.TXT"), "OLD\r\nHELLO\r\n");  // a line end pushes it out
    Print(printer).text("\x0c").end();
    printer.put('T');  // no line end: written when the port goes
  }
  EXPECT_EQ(dir.read("LPT1.TXT"), "OLD\r\nHELLO\r\n\x0c\r\nT");
}

TEST_F(SpoolTest, NothingPrintedCreatesNoFile) {
  { SpoolPrinterPort port(disk); }
  EXPECT_FALSE(dir.exists("LPT1.TXT"));
}

TEST_F(SpoolTest, FailuresAreThePrinterErrors) {
  struct Case {
    const char* name;
    bool open_fails;
    int error;
    Error want;
  } cases[] = {
      {"cannot open", true, EACCES, Error::kDeviceUnavailable},
      {"disk full", false, ENOSPC, Error::kOutOfPaper},
      {"write error", false, EIO, Error::kDeviceFault},
      {"read-only disk", false, EROFS, Error::kDeviceFault},
  };
  for (const Case& c : cases) {
    testing::TempDir d;
    PosixDisk p{d.path()};
    testing::FaultyDisk faulty{p};
    if (c.open_fails) {
      faulty.fail_open(1, c.error);
    } else {
      faulty.fail_write(1, c.error);
    }
    SpoolPrinterPort port(faulty);
    Printer printer(port);
    EXPECT_EQ(error_of([&] { Print(printer).text("X").end(); }), c.want) << c.name;
  }
}

}  // namespace
}  // namespace console
