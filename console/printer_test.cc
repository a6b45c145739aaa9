#include "console/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/disk.h"
#include "console/errors.h"
#include "console/layout.h"
#include "console/testing/fakes.h"
#include "console/testing/pipe_reader.h"
#include "console/testing/program_end.h"
#include "console/testing/signals_to_thread.h"

namespace console {
namespace {

using testing::CapturePrinterPort;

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
  EXPECT_EQ(testing::error_of([&] { printer.put('D'); }), Error::kOutOfPaper);
  EXPECT_EQ(testing::error_of([&] { printer.put('E'); }), Error::kOutOfPaper);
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
    EXPECT_EQ(testing::error_of([&] { Print(printer).text("X").end(); }), c.want) << c.name;
  }
}

// Records every call the spool makes, those FaultyDisk does not list too.
class EveryCallDisk : public testing::FaultyDisk {
 public:
  using FaultyDisk::FaultyDisk;
  off_t size(int fd) override {
    other.push_back("size");
    return FaultyDisk::size(fd);
  }
  ssize_t read_at(int fd, void* buf, std::size_t n, off_t offset) override {
    other.push_back("read_at");
    return FaultyDisk::read_at(fd, buf, n, offset);
  }
  ssize_t write_at(int fd, const void* buf, std::size_t n, off_t offset) override {
    other.push_back("write_at");
    return FaultyDisk::write_at(fd, buf, n, offset);
  }
  int truncate(int fd, off_t length) override {
    other.push_back("truncate");
    return FaultyDisk::truncate(fd, length);
  }
  std::vector<std::string> other;
};

// A printer must never cut LPT1.TXT short, seek in it or ask its size: it
// may be a pipe or a device, where none of that works, and a file of
// earlier printouts keeps them. Each printout opens it and closes it.
TEST_F(SpoolTest, PrintoutsOnlyOpenAppendAndClose) {
  EveryCallDisk recording{posix};
  SpoolPrinterPort port(recording);
  Printer printer(port);
  for (const char* text : {"FIRST", "SECOND"}) {
    Print(printer).text(text).end();
    printer.flush();
  }
  EXPECT_EQ(recording.other, std::vector<std::string>{});
  EXPECT_EQ(recording.calls(),
            (std::vector<std::string>{// the first printout makes the file
                                      "open LPT1.TXT", "open LPT1.TXT", "set_blocking LPT1.TXT",
                                      "append LPT1.TXT", "close LPT1.TXT",
                                      // the second adds to it
                                      "open LPT1.TXT", "set_blocking LPT1.TXT", "append LPT1.TXT",
                                      "close LPT1.TXT"}));
  EXPECT_EQ(dir.read("LPT1.TXT"), "FIRST\r\nSECOND\r\n");
}

// The fault: the spool file stayed open from the first printout to the end
// of the program, so once the operator had printed LPT1.TXT and removed it,
// every later printout went into the removed file and was lost.
TEST_F(SpoolTest, PrintoutAfterLpt1WasRemovedIsNotLost) {
  SpoolPrinterPort port(disk);
  Printer printer(port);
  Print(printer).text("FIRST").end();
  printer.flush();
  ASSERT_EQ(::unlink(dir.file("LPT1.TXT").c_str()), 0);
  Print(printer).text("SECOND").end();
  printer.flush();
  EXPECT_EQ(dir.read("LPT1.TXT"), "SECOND\r\n");
}

class PrinterPipeTest : public SpoolTest {
 protected:
  void SetUp() override { ASSERT_EQ(::mkfifo(dir.file("LPT1.TXT").c_str(), 0600), 0); }
  bool still_a_pipe() const {
    struct stat st {};
    return ::lstat(dir.file("LPT1.TXT").c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
  }
};

TEST_F(PrinterPipeTest, SpoolerGetsEachPrintoutAsItIsPrintedEndedByEndOfFile) {
  testing::PipeReader spooler(dir.file("LPT1.TXT"), 2);
  {
    SpoolPrinterPort port(posix);
    Printer printer(port);
    Print(printer).text("FIRST LINE").end();
    // Each line reaches the reader at its line end, while the printout
    // goes on.
    EXPECT_TRUE(spooler.wait_for("FIRST LINE\r\n"));
    Print(printer).text("\x0c").end();
    printer.flush();
    // The operator starts the next printout once this one is out.
    ASSERT_TRUE(spooler.wait_for_printouts(1));
    Print(printer).text("SECOND").end();
    printer.flush();
    EXPECT_TRUE(spooler.wait_until_done());
  }
  EXPECT_EQ(spooler.printouts(),
            (std::vector<std::string>{"FIRST LINE\r\n\x0c\r\n", "SECOND\r\n"}));
  EXPECT_TRUE(still_a_pipe());
}

TEST_F(PrinterPipeTest, PipeThatNobodyReadsIsADeviceTimeout) {
  SpoolPrinterPort port(disk, "LPT1.TXT", std::chrono::milliseconds(100));
  Printer printer(port);
  EXPECT_EQ(testing::error_of([&] { Print(printer).text("X").end(); }), Error::kDeviceTimeout);
  EXPECT_TRUE(still_a_pipe());
}

TEST_F(PrinterPipeTest, PrinterWaitsForASpoolerThatComesLate) {
  std::optional<testing::PipeReader> spooler;
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    spooler.emplace(dir.file("LPT1.TXT"), 1);
  });
  {
    SpoolPrinterPort port(posix);
    Printer printer(port);
    Print(printer).text("LATE").end();
    late.join();
    printer.flush();
  }
  ASSERT_TRUE(spooler->wait_until_done());
  EXPECT_EQ(spooler->printouts(), std::vector<std::string>{"LATE\r\n"});
}

// The fault: a reader that went away in the middle of a printout made the
// next write raise SIGPIPE, which ended the program at once, without its
// report and with the terminal left in curses' state.
TEST_F(PrinterPipeTest, SpoolerThatGoesAwayIsADeviceTimeoutNotASignal) {
  testing::PipeReader spooler(dir.file("LPT1.TXT"), 1, "FIRST\r\n");
  SpoolPrinterPort port(posix);
  Printer printer(port);
  Print(printer).text("FIRST").end();
  ASSERT_TRUE(spooler.wait_until_done());
  EXPECT_EQ(testing::error_of([&] { Print(printer).text("SECOND").end(); }), Error::kDeviceTimeout);
  // The program goes on, and SIGPIPE is let through again as before.
  sigset_t blocked;
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, nullptr, &blocked), 0);
  EXPECT_FALSE(sigismember(&blocked, SIGPIPE));
}

// The fault this guards: a print spooler that held LPT1.TXT open but
// stopped reading held the program against every end signal: the write to
// the full pipe was woken by the signal and simply went on waiting, so
// closing the terminal left the logger hanging for ever. A signal now ends
// the program with its normal end. (Should the write go back to waiting,
// the reader goes away after 20 s and the test fails with a Device Timeout.)
TEST_F(PrinterPipeTest, EndSignalIsNotHeldByASpoolerThatStoppedReading) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    std::atomic<int> reader{::open(dir.file("LPT1.TXT").c_str(), O_RDONLY | O_NONBLOCK)};
    ASSERT_GE(reader.load(), 0);
    const auto hang_up = [&reader] {
      if (const int fd = reader.exchange(-1); fd >= 0) ::close(fd);
    };
    testing::EndSignalHandlers handlers;
    {
      SpoolPrinterPort port(disk);
      Printer printer(port);
      const testing::SignalsToThisThread signals(signal, std::chrono::seconds(20),
                                                 [&](const auto&) { hang_up(); });
      // Far more than a pipe holds, so a write has to wait for the reader.
      EXPECT_EQ(testing::outcome_of([&] {
                  for (int line = 0; line < 200000; ++line)
                    Print(printer).text(std::string(78, 'X')).end();
                }),
                "normal end");
    }
    hang_up();
    EXPECT_EQ(disk.open_files(), 0);
  }
  EXPECT_TRUE(still_a_pipe());
}

// The fault this guards: while no spooler read LPT1.TXT yet, the printer
// tried again and again for its whole reader wait, every end signal
// ignored, and then ended the program with a Device Timeout report instead
// of its normal end.
TEST_F(PrinterPipeTest, EndSignalIsNotHeldByAPrinterWaitingForASpooler) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    testing::EndSignalHandlers handlers;
    SpoolPrinterPort port(disk, "LPT1.TXT", std::chrono::seconds(20));
    Printer printer(port);
    const testing::SignalsToThisThread signals(signal, std::chrono::seconds(20), nullptr);
    EXPECT_EQ(testing::outcome_of([&] { Print(printer).text("X").end(); }), "normal end");
  }
  EXPECT_TRUE(still_a_pipe());
}

// The fault this guards: a program ended by a signal while a printout was
// under way wrote the rest of its buffer on the way out, and a spooler that
// had stopped reading with its pipe full held it there for ever (the
// signal had come already; nothing else would wake the write). What is left
// of a printout cut short by an end signal is dropped. (Should the write
// wait again, the reader goes away after 20 s and the test fails.)
TEST_F(PrinterPipeTest, PrintoutCutShortByAnEndSignalDoesNotWaitOnAStalledSpooler) {
  const int reader = ::open(dir.file("LPT1.TXT").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // The spooler's pipe full: a writer of the test's fills it and goes.
  const int filler = ::open(dir.file("LPT1.TXT").c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(filler, 0);
  const std::string block(4096, 'F');
  while (::write(filler, block.data(), block.size()) > 0) {
  }
  ASSERT_EQ(errno, EAGAIN);
  ::close(filler);

  testing::EndSignalHandlers handlers;
  std::atomic<bool> ended{false}, reader_went{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 2000 && !ended; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!ended) {
      reader_went = true;
      ::close(reader);
    }
  });
  {
    SpoolPrinterPort port(disk);
    Printer printer(port);
    Print(printer).text("HALF A LINE");  // held until its line end
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(end_requested());
  }
  ended = true;
  watchdog.join();
  EXPECT_FALSE(reader_went);
  if (!reader_went) ::close(reader);
  EXPECT_EQ(disk.open_files(), 0);
}

TEST_F(SpoolTest, LinkToAPrinterDevice) {
  struct Case {
    const char* device;
    std::optional<Error> want;
  } cases[] = {
      {"/dev/null", std::nullopt},  // takes every byte
      {"/dev/full", Error::kOutOfPaper},
  };
  for (const Case& c : cases) {
    testing::TempDir d;
    PosixDisk p{d.path()};
    ASSERT_EQ(::symlink(c.device, d.file("LPT1.TXT").c_str()), 0);
    SpoolPrinterPort port(p);
    Printer printer(port);
    EXPECT_EQ(testing::error_of([&] {
                Print(printer).text("X").end();
                printer.flush();
              }),
              c.want)
        << c.device;
    char target[64] = {};
    EXPECT_GT(::readlink(d.file("LPT1.TXT").c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), c.device);
  }
}

// A link to a printer that is not plugged in must not make a file where the
// device belongs.
TEST_F(SpoolTest, LinkToNothingIsDeviceUnavailable) {
  const std::string device = dir.file("lp0");
  ASSERT_EQ(::symlink(device.c_str(), dir.file("LPT1.TXT").c_str()), 0);
  SpoolPrinterPort port(disk);
  Printer printer(port);
  EXPECT_EQ(testing::error_of([&] { Print(printer).text("X").end(); }), Error::kDeviceUnavailable);
  EXPECT_FALSE(dir.exists("lp0"));
}

}  // namespace
}  // namespace console
