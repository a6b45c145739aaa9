/*
 * Tests the naming of lock files and then the lock itself: between objects in one process, against
 * a child process that gets killed, and on disks whose lock call fails. The tests of real locking
 * use a PosixDisk on a temporary directory, so they rest on the system's own locks.
 */
#include "contest/band_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "console/disk.h"
#include "console/testing/fakes.h"

namespace contest {
namespace {

using Result = BandLock::Result;

TEST(BandLockFileName, TheBandLogFileNameWithLckForDat) {
  struct Case {
    const char* band_file;
    const char* lock_file;
  } cases[] = {
      {"HM20.DAT", "HM20.LCK"},
      {"HM160.DAT", "HM160.LCK"},
      {"hm2m.dat", "HM2M.LCK"},
      {"HM.DAT", "HM.LCK"},
      {"HM10.TXT", "HM10.TXT.LCK"},
      {"HM1234567.DAT", ""},  // more than 8 characters before the point
  };
  for (const Case& c : cases)
    EXPECT_EQ(band_lock_file_name(c.band_file), c.lock_file) << c.band_file;
}

TEST(BandLock, OneHolderPerBandOthersUnaffected) {
  console::testing::TempDir dir;
  console::PosixDisk first_disk(dir.path()), second_disk(dir.path());
  // Two locks share the second disk, to show that being refused one band does not hinder another
  // on the same disk.
  BandLock first(first_disk), second(second_disk), other(second_disk);

  EXPECT_EQ(first.take("HM20.DAT"), Result::kTaken);
  EXPECT_TRUE(first.held());
  // The lock file beside the band log file, empty.
  EXPECT_TRUE(dir.exists("HM20.LCK"));
  EXPECT_EQ(dir.read("HM20.LCK"), "");

  EXPECT_EQ(second.take("HM20.DAT"), Result::kInUse);
  EXPECT_FALSE(second.held());
  EXPECT_EQ(other.take("HM40.DAT"), Result::kTaken);

  // Taking another band gives up the one held.
  EXPECT_EQ(first.take("HM15.DAT"), Result::kTaken);
  // Free again only because `first` moved on to HM15.DAT just before.
  EXPECT_EQ(second.take("HM20.DAT"), Result::kTaken);
  first.release();
  EXPECT_FALSE(first.held());
  EXPECT_EQ(first.take("HM20.DAT"), Result::kInUse);
  EXPECT_EQ(first.take("HM15.DAT"), Result::kTaken);
}

TEST(BandLock, TheEndOfItsHolderReleasesIt) {
  console::testing::TempDir dir;
  console::PosixDisk disk(dir.path());
  {
    // The inner scope ends the lock's life without a call to release(), so only the destructor can
    // free the band.
    BandLock held(disk);
    ASSERT_EQ(held.take("HM20.DAT"), Result::kTaken);
  }
  BandLock next(disk);
  EXPECT_EQ(next.take("HM20.DAT"), Result::kTaken);
}

TEST(BandLock, AnotherProcessIsKeptOffUntilItsHolderDies) {
  // The child takes the band and stops (killed, as by a crash) without
  // releasing anything; the system drops its lock with it.
  console::testing::TempDir dir;
  // The child reports through `ready` whether it got the band. Nothing is ever written to `go`;
  // the child's read from it just keeps it alive and holding the lock.
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The disk and lock are made after the fork, so the descriptor that holds the lock belongs to
    // the child alone.
    console::PosixDisk disk(dir.path());
    BandLock lock(disk);
    const char taken = lock.take("HM20.DAT") == Result::kTaken ? 'y' : 'n';
    (void)!::write(ready[1], &taken, 1);
    char c;
    (void)!::read(go[0], &c, 1);
    ::_exit(0);  // never reached: the parent kills the child first
  }
  // The child never outlives the test, whatever fails first.
  struct Reaper {
    pid_t pid;
    void kill() {
      // A pid of 0 would send the signal to the test's whole process group.
      if (pid <= 0) return;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      // Keeps the destructor from signalling a number the system may have given to another
      // process.
      pid = 0;
    }
    ~Reaper() { kill(); }
  } reaper{child};
  // With the parent's write end closed, the read below returns 0 if the child dies early, where it
  // would otherwise wait for ever.
  for (int fd : {ready[1], go[0]}) ::close(fd);
  char taken = 0;
  ASSERT_EQ(::read(ready[0], &taken, 1), 1);
  ASSERT_EQ(taken, 'y');
  console::PosixDisk disk(dir.path());
  BandLock lock(disk);
  EXPECT_EQ(lock.take("HM20.DAT"), Result::kInUse);
  EXPECT_EQ(lock.take("HM40.DAT"), Result::kTaken);
  // Also waits for the child to be gone, so its lock is dropped before the next take.
  reaper.kill();
  EXPECT_EQ(lock.take("HM20.DAT"), Result::kTaken);
  for (int fd : {ready[0], go[1]}) ::close(fd);
}

TEST(BandLock, NoLockWhereTheLockFileCannotBeHad) {
  // None of these is EWOULDBLOCK, the one error that take() reports as kInUse.
  for (const int error : {EROFS, EACCES, ENOSPC, ENOLCK, EIO}) {
    SCOPED_TRACE(error);
    console::testing::TempDir dir;
    console::PosixDisk posix(dir.path());
    console::testing::FaultyDisk disk(posix);
    disk.fail_lock(error);
    BandLock lock(disk);
    EXPECT_EQ(lock.take("HM20.DAT"), Result::kUnavailable);
    EXPECT_FALSE(lock.held());
    // A failed take must not leave a descriptor open.
    EXPECT_EQ(disk.open_files(), 0);
  }
  // A disk that keeps no locks at all.
  struct NoLocks : console::testing::FaultyDisk {
    using FaultyDisk::FaultyDisk;
    // Goes past FaultyDisk's lock to the one of the base class Disk.
    int lock(const std::string& name) override { return Disk::lock(name); }
  };
  console::testing::TempDir dir;
  console::PosixDisk posix(dir.path());
  NoLocks disk(posix);
  BandLock lock(disk);
  EXPECT_EQ(lock.take("HM20.DAT"), Result::kUnavailable);
}

}  // namespace
}  // namespace contest
