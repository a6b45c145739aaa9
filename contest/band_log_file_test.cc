#include "contest/band_log_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "console/disk.h"
#include "console/files.h"
#include "console/testing/fakes.h"
#include "console/testing/program_end.h"
#include "contest/testing/file_bytes.h"

namespace contest {
namespace {

using console::testing::outcome_of;
using Mode = BandLogFile::Mode;
using testing::Record;

// The real disk, with the length of every read it is asked for.
class ReadLengths : public console::PosixDisk {
 public:
  using PosixDisk::PosixDisk;
  ssize_t read_at(int fd, void* buf, std::size_t n, off_t offset) override {
    lengths.push_back(n);
    return PosixDisk::read_at(fd, buf, n, offset);
  }
  std::vector<std::size_t> lengths;
};

struct OnDisk {
  console::testing::TempDir dir;
  console::PosixDisk posix{dir.path()};
  console::testing::FaultyDisk disk{posix};
  console::Files files{disk};
};

const Record kK2ab{.prefix = "K2", .suffix = "AB"};

TEST(BandLogFileOpen, EachModeOnAMissingFile) {
  struct Case {
    Mode mode;
    const char* outcome;
    bool created;
  } cases[] = {
      {Mode::kTake, "File not found", false},
      {Mode::kRead, "File not found", false},
      {Mode::kWrite, "returned", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    OnDisk d;
    EXPECT_EQ(outcome_of([&] { BandLogFile(d.files, "HM20.DAT", c.mode); }), c.outcome);
    EXPECT_EQ(d.dir.exists("HM20.DAT"), c.created);
    EXPECT_EQ(d.disk.open_files(), 0);
  }
}

// A band the operator cannot write is refused when it is taken, before a
// contact could be typed: a file without any write permission (even for
// the superuser, who could write it), and one the system will not open
// for writing (a directory of another user's, a read-only medium). The
// file keeps its bytes and nothing stays open.
TEST(BandLogFileOpen, TakeRefusesAFileThatTakesNoWrites) {
  const std::string bytes = testing::band_log_of({kK2ab});
  struct Case {
    const char* name;
    mode_t mode;
    int open_error;  // of the open for writing, 0: none
  } cases[] = {
      {"no write permission (0444)", 0444, 0},
      {"read by the owner only (0400)", 0400, 0},
      {"0555", 0555, 0},
      {"open refused (EACCES)", 0644, EACCES},
      {"read-only medium (EROFS)", 0644, EROFS},
      {"open not permitted (EPERM)", 0644, EPERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnDisk d;
    d.dir.write("HM20.DAT", bytes);
    ASSERT_EQ(::chmod(d.dir.file("HM20.DAT").c_str(), c.mode), 0);
    if (c.open_error != 0) d.disk.fail_open(1, c.open_error);
    EXPECT_EQ(outcome_of([&] { BandLogFile(d.files, "HM20.DAT", Mode::kTake); }),
              "Disk Write Protect");
    EXPECT_EQ(d.dir.read("HM20.DAT"), bytes);
    EXPECT_FALSE(d.disk.changed_files());
    EXPECT_EQ(d.disk.open_files(), 0);
    EXPECT_FALSE(d.files.is_open(1));
  }
}

TEST(BandLogFileOpen, ReadModeReadsAWriteProtectedFileAndNeverWritesIt) {
  OnDisk d;
  const std::string bytes = testing::band_log_of({kK2ab});
  d.dir.write("HM20.DAT", bytes);
  ASSERT_EQ(::chmod(d.dir.file("HM20.DAT").c_str(), 0444), 0);
  BandLogFile file(d.files, "HM20.DAT", Mode::kRead);
  EXPECT_EQ(file.read(1).bytes(), kK2ab.bytes());
  EXPECT_EQ(outcome_of([&] { file.rewrite(1, BandLogRecord{}); }), "Disk Write Protect");
  EXPECT_EQ(d.dir.read("HM20.DAT"), bytes);
  EXPECT_FALSE(d.disk.changed_files());
}

TEST(BandLogFileOpen, TheFileClosesWithItsLastHandle) {
  OnDisk d;
  d.dir.write("HM20.DAT", testing::kEmptyBandLog);
  {
    BandLogFile file(d.files, "HM20.DAT", Mode::kWrite);
    EXPECT_EQ(d.disk.open_files(), 1);
    BandLogFile moved = std::move(file);
    EXPECT_EQ(d.disk.open_files(), 1);
    file = std::move(moved);  // the moved-from handle holds nothing to close
    EXPECT_EQ(d.disk.open_files(), 1);
    file.close();
    EXPECT_EQ(d.disk.open_files(), 0);
    file.close();
  }
  EXPECT_EQ(d.disk.open_files(), 0);
}

// A file open beside it keeps its number and its reading place: the band
// log file takes a number no open file holds.
TEST(BandLogFileOpen, TakesANumberNoOtherOpenFileHolds) {
  OnDisk d;
  d.dir.write("HM20.DAT", testing::band_log_of({kK2ab}));
  d.dir.write("NOTES.TXT", "ONE\r\nTWO\r\n\x1a");
  d.files.open("I", 1, "NOTES.TXT");
  EXPECT_EQ(d.files.line_read(1), "ONE");
  {
    BandLogFile file(d.files, "HM20.DAT", Mode::kWrite);
    EXPECT_EQ(file.read(1).bytes(), kK2ab.bytes());
  }
  EXPECT_EQ(d.files.line_read(1), "TWO");
}

// The load reads the records in one read, and never more than the 2000
// records it can use, however long the file is: a cleaned file may hold
// bytes after its records, and a sparse file may claim gigabytes.
TEST(BandLogFileLoad, OneReadOfAtMostTwoThousandRecords) {
  const std::size_t cap = static_cast<std::size_t>(kMaxEntries) * kRecordLength;
  std::vector<std::string> full;
  for (int i = 0; i < kMaxEntries; ++i) full.push_back(kK2ab.bytes());
  full.push_back(testing::kBlankMarkerRecord);
  std::string no_marker;
  for (int i = 0; i < 3000; ++i) no_marker += kK2ab.bytes();
  struct Case {
    const char* name;
    std::string bytes;
    off_t sparse_size;  // the file made this long with zero bytes, 0: as it is
    int entries;
    std::size_t read;  // bytes asked for by the one read
  } cases[] = {
      // 256 bytes in whole blocks: five records begin inside the file.
      {"three entries", testing::band_log_of({kK2ab, kK2ab, kK2ab}), 0, 3, 5 * 55},
      {"a full band and its marker", testing::band_log(full), 0, 2000, cap},
      {"3000 records without a marker", no_marker, 0, 2000, cap},
      {"a sparse gigabyte without a marker", kK2ab.bytes(), off_t{1} << 30, 2000, cap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console::testing::TempDir dir;
    dir.write("HM20.DAT", c.bytes);
    if (c.sparse_size != 0) std::filesystem::resize_file(dir.file("HM20.DAT"), c.sparse_size);
    ReadLengths disk(dir.path());
    console::Files files(disk);
    int entries = 0;
    BandLogFile(files, "HM20.DAT", Mode::kTake).read_entries([&](int r, const BandLogRecord&) {
      entries = r;
    });
    EXPECT_EQ(entries, c.entries);
    EXPECT_EQ(disk.lengths, std::vector<std::size_t>{c.read});
  }
}

// The entries' bytes, as log_export takes them, are the records the load
// hands out one by one: up to the marker, a record cut short filled with
// zero bytes, nothing of the marker or after it.
TEST(BandLogFileLoad, EntryRecordsAreTheLoadsRecordsAsBytes) {
  const std::string k2ab = kK2ab.bytes();
  const Record w1aw{.prefix = "W1", .suffix = "AW", .mode = "CW"};
  struct Case {
    const char* name;
    std::string file;
    std::string records;
  } cases[] = {
      {"two entries, the marker, an old marker after it",
       testing::band_log({k2ab, w1aw.bytes(), w1aw.marker().bytes(), k2ab, kK2ab.marker().bytes()}),
       k2ab + w1aw.bytes()},
      {"the marker in record 1", testing::kEmptyBandLog, ""},
      {"cut inside record 2, no marker", k2ab + w1aw.bytes().substr(0, 20),
       k2ab + w1aw.bytes().substr(0, 20) + std::string(35, '\0')},
      {"two whole records, no marker", k2ab + w1aw.bytes(), k2ab + w1aw.bytes()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console::testing::TempDir dir;
    dir.write("HM20.DAT", c.file);
    ReadLengths disk(dir.path());
    console::Files files(disk);
    EXPECT_EQ(BandLogFile(files, "HM20.DAT", Mode::kRead).read_entry_records(), c.records);
    EXPECT_LE(disk.lengths.size(), 1u);
    std::string loaded;
    BandLogFile(files, "HM20.DAT", Mode::kRead).read_entries([&](int, const BandLogRecord& r) {
      loaded += r.bytes();
    });
    EXPECT_EQ(loaded, c.records);
  }
}

TEST(BandLogFileLoad, AnEmptyFileIsNotRead) {
  console::testing::TempDir dir;
  dir.write("HM20.DAT", "");
  ReadLengths disk(dir.path());
  console::Files files(disk);
  bool any = false;
  BandLogFile(files, "HM20.DAT", Mode::kTake).read_entries([&](int, const BandLogRecord&) {
    any = true;
  });
  EXPECT_FALSE(any);
  EXPECT_TRUE(disk.lengths.empty());
}

}  // namespace
}  // namespace contest
