// The end signals in the file layer: a FIFO that nobody writes, or a device
// that never ends, must not hold a program that is asked to end.
#include "console/end_signal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "console/disk.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/testing/fakes.h"
#include "console/testing/program_end.h"
#include "console/testing/signals_to_thread.h"

namespace console {
namespace {

using namespace std::chrono_literals;
using testing::EndSignalHandlers;
using testing::FaultyDisk;
using testing::SignalsToThisThread;
using testing::TempDir;

// After `writer_after`, unless the test is done by then, opens `fifo` for
// writing and writes a line into it, so that an open that ignores the end
// signals fails the test instead of waiting for ever.
SignalsToThisThread signals_with_late_writer(int signal, const std::string& fifo,
                                             std::chrono::milliseconds writer_after) {
  return SignalsToThisThread(signal, writer_after, [fifo](const std::atomic<bool>& done) {
    // A writer can open only while the reader waits in its open.
    for (int tries = 0; tries < 300 && !done; ++tries) {
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(fd, "LATE\r\n", 6);
        ::close(fd);
        return;
      }
      std::this_thread::sleep_for(10ms);
    }
  });
}

// The fault this guards: HAMDES.DAT as a FIFO held the logger before its
// band prompt, every signal ignored: the open waits for a writer, and the
// disk layer went back to waiting after each signal.
TEST(EndSignal, WakesAnOpenThatWaitsForAFifo) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("HAMDES.DAT").c_str(), 0644), 0);
    PosixDisk posix(dir.path());
    FaultyDisk disk(posix);
    Files files(disk);
    EndSignalHandlers handlers;
    {
      const auto signals = signals_with_late_writer(signal, dir.file("HAMDES.DAT"), 3s);
      EXPECT_EQ(testing::outcome_of([&] { files.open("I", 1, "HAMDES.DAT"); }), "normal end");
    }
    EXPECT_FALSE(files.is_open(1));
    EXPECT_EQ(disk.open_files(), 0);
  }
}

// Any other signal that interrupts the wait does not end it: the open goes
// on and gets the file once a writer comes.
TEST(EndSignal, OtherSignalsDoNotEndTheWait) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("IN.TXT").c_str(), 0644), 0);
  struct sigaction sa = {}, old = {};
  sa.sa_handler = [](int) {};
  sigemptyset(&sa.sa_mask);
  sigaction(SIGUSR1, &sa, &old);  // no SA_RESTART: the open sees EINTR
  PosixDisk posix(dir.path());
  Files files(posix);
  EndSignalHandlers handlers;
  {
    const auto signals = signals_with_late_writer(SIGUSR1, dir.file("IN.TXT"), 200ms);
    EXPECT_EQ(testing::outcome_of([&] { files.open("I", 1, "IN.TXT"); }), "returned");
  }
  EXPECT_TRUE(files.is_open(1));
  files.close_all();
  sigaction(SIGUSR1, &old, nullptr);
}

// The fault this guards: HAMDES.DAT as a link to /dev/zero made the logger
// read zero bytes (which every read skips) for ever. Between reads the
// request to end is looked at.
TEST(EndSignal, EndsAReadThatNeverEnds) {
  TempDir dir;
  std::filesystem::create_symlink("/dev/zero", dir.file("HAMDES.DAT"));
  PosixDisk posix(dir.path());
  FaultyDisk disk(posix);
  Files files(disk);
  EndSignalHandlers handlers;
  disk.signal_at_read(1000, SIGHUP);
  disk.fail_read(5000, EIO);  // so that a read that goes on fails the test
  files.open("I", 1, "HAMDES.DAT");
  EXPECT_EQ(testing::outcome_of([&] { files.line_read(1); }), "normal end");
  EXPECT_FALSE(files.is_open(1));
  EXPECT_EQ(disk.open_files(), 0);
}

// A request to end never cuts a write short: a record written while the
// signal comes is whole on the disk.
TEST(EndSignal, WritesGoOnToTheirEnd) {
  TempDir dir;
  PosixDisk posix(dir.path());
  FaultyDisk disk(posix);
  Files files(disk);
  EndSignalHandlers handlers;
  files.open("R", 1, "HM20.DAT", 55);
  files.define_fields(1, {55});
  files.assign_field(1, 1, std::string(55, 'E'));
  disk.signal_at_write(1, SIGTERM);
  EXPECT_EQ(testing::outcome_of([&] { files.write_record(1, 1); }), "returned");
  EXPECT_TRUE(end_requested());
  files.close(1);
  EXPECT_EQ(dir.read("HM20.DAT"), std::string(55, 'E') + std::string(73, '\0'));
}

TEST(EndSignal, InstallingClearsAnEarlierRequest) {
  {
    EndSignalHandlers handlers;
    std::raise(SIGTERM);
    EXPECT_TRUE(end_requested());
  }
  EXPECT_FALSE(end_requested());
  EndSignalHandlers handlers;
  EXPECT_FALSE(end_requested());
}

}  // namespace
}  // namespace console
