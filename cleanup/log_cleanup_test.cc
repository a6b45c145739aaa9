#include "cleanup/log_cleanup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "cleanup/testing/entries.h"
#include "console/disk.h"
#include "console/testing/fakes.h"
#include "contest/band_lock.h"
#include "contest/testing/file_bytes.h"

namespace {

using console::testing::TestConsole;
using contest::testing::kMarker;
using contest::testing::pad;
using contest::testing::Record;
using contest::testing::record_of_text_line;
using contest::testing::text_content;

const std::string kCrLf = "\r\n";

// The marker record log_cleanup writes: code 25 and 54 blanks.
const std::string& kCleanMarker = contest::testing::kBlankMarkerRecord;

std::string zeros(std::size_t n) { return std::string(n, '\0'); }

// Record k (from 1) of a file's bytes.
std::string record(const std::string& bytes, int k) {
  return contest::testing::record_at(bytes, k);
}

// A text file as an editor saves it: CR LF line ends and no end-of-file byte.
std::string text_file(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + kCrLf;
  return out;
}

std::vector<std::string> names_in(const TestConsole& t) {
  return cleanup::testing::entries_but_locks(t.dir);
}

// The program with its end, as the terminal runs it.
int run_program(TestConsole& t) { return run_cleanup(t.console); }

class LogCleanupTest : public ::testing::Test {
 protected:
  // Types `answer` and Enter at the prompt and runs the program.
  int run(const std::string& answer) {
    tc.keys.type(answer + "\r");
    return run_program(tc);
  }
  std::string row(int r) const { return tc.console.screen.row_text(r); }
  std::vector<std::string> entries() const { return names_in(tc); }
  bool wrote_anything() const { return tc.disk.changed_files(); }

  TestConsole tc;
};

// Entry records as the logger's commit writes them, and the marker it
// leaves: the last entry with status code 25.
using contest::testing::kK2ab;
using contest::testing::kVe3xyz;
using contest::testing::kW1aw;
const std::string kEntry1 = kK2ab.bytes();
const std::string kEntry2 = kW1aw.bytes();
const std::string kEntry3 = kVe3xyz.bytes();

TEST_F(LogCleanupTest, ScreenTextsOfARun) {
  tc.dir.write("HM20.DAT", "");
  EXPECT_EQ(run("  hm20.dat  "), 0);
  EXPECT_EQ(row(1), pad(" Clean-up routine", 80));
  EXPECT_EQ(row(2), pad("", 80));
  EXPECT_EQ(row(3), pad("ENTER SOURCE FILE NAME:   hm20.dat", 80));
  EXPECT_EQ(row(4), pad("FILE hm20.dat HAS BEEN CLEANED, IT IS NOW A STANDARD HAM FILE.", 80));
  // The normal end: one more line end.
  EXPECT_EQ(row(5), pad("", 80));
  EXPECT_EQ(tc.console.screen.cursor_row(), 6);
  EXPECT_EQ(tc.console.screen.cursor_col(), 1);
  // The name keeps the case it has in the directory.
  EXPECT_EQ(entries(), std::vector<std::string>{"HM20.DAT"});
}

TEST_F(LogCleanupTest, LongNameMessageIsOneTextItemThatWraps) {
  // Characters after the third of the extension are ignored by the file
  // name, but the message shows the name as typed.
  tc.dir.write("HM20.DAT", "");
  const std::string typed = "HM20.DAT" + std::string(20, 'X');
  EXPECT_EQ(run(typed), 0);
  const std::string message = "FILE " + typed + " HAS BEEN CLEANED, IT IS NOW A STANDARD HAM FILE.";
  ASSERT_GT(message.size(), 80u);
  EXPECT_EQ(row(4), message.substr(0, 80));
  EXPECT_EQ(row(5), pad(message.substr(80), 80));
}

TEST_F(LogCleanupTest, LoggerBandLogKeepsItsRecords) {
  // Three entries, the commit's marker (a copy of entry 3 with status 25)
  // and the zero filler of the last 128-byte block.
  const std::string log = contest::testing::band_log_of({kK2ab, kW1aw, kVe3xyz});
  tc.dir.write("HM20.DAT", log);
  ASSERT_EQ(run("HM20.DAT"), 0);
  EXPECT_EQ(tc.dir.read("HM20.DAT"), kEntry1 + kEntry2 + kEntry3 + kCleanMarker + zeros(36));
}

TEST_F(LogCleanupTest, BytesBehindTheNewMarkerStay) {
  // After a delete: entries 1-2, the marker in 3, the old entry and old
  // marker in records 4 and 5 (never read, left where they are).
  const std::string behind = kEntry3 + kVe3xyz.marker().bytes() + zeros(384 - 275);
  tc.dir.write("HM40.DAT", kEntry1 + kEntry2 + kW1aw.marker().bytes() + behind);
  ASSERT_EQ(run("HM40.DAT"), 0);
  EXPECT_EQ(tc.dir.read("HM40.DAT"), kEntry1 + kEntry2 + kCleanMarker + behind);
}

TEST_F(LogCleanupTest, EmptySourcesBecomeAnEmptyBandLog) {
  struct Case {
    const char* name;
    std::string source;
    std::string expected;
  };
  const std::string blank_marker = record_of_text_line(std::string(1, kMarker));
  const std::vector<Case> cases = {
      {"empty file", "", kCleanMarker + zeros(73)},
      {"only an end-of-file byte", text_content({}), kCleanMarker + zeros(73)},
      {"band log with the marker in record 1", blank_marker + zeros(73), kCleanMarker + zeros(73)},
      {"empty band log as contest_setup makes it", contest::testing::kEmptyBandLog,
       kCleanMarker + zeros(73)},
      {"first line starts with 25, lines after it",
       contest::testing::text_file({std::string(1, kMarker) + "X", " K2  AB"}),
       kCleanMarker + zeros(73)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestConsole t;
    t.dir.write("HM10.DAT", c.source);
    t.keys.type("HM10.DAT\r");
    ASSERT_EQ(run_program(t), 0);
    EXPECT_EQ(t.dir.read("HM10.DAT"), c.expected);
  }
}

TEST_F(LogCleanupTest, LinesMapByCharacterPosition) {
  struct Case {
    const char* name;
    std::string line;
    std::string record;
  };
  const Record entry{.prefix = "K2", .suffix = "AB", .op = "N2OPERATORCAL"};
  const std::string full = entry.text_line();
  // The line of an entry with the operator W1XYZ, typed without its first
  // character.
  const std::string unshifted = Record{.prefix = "K2", .suffix = "AB", .op = "W1XYZ"}.text_line();
  const std::string shifted = unshifted.substr(1, 44);
  const std::vector<Case> cases = {
      {"line as the logger writes it", full, entry.bytes()},
      {"status character replaced by a blank", "X" + full.substr(1), entry.bytes()},
      {"short line: field 10 of 13 blanks", " K2", record_of_text_line(" K2")},
      {"empty line", "", record_of_text_line("")},
      {"80 characters lose 54 to 80", full + std::string(27, 'Z'), entry.bytes()},
      {"operator cut at 13 characters", full + "LS", entry.bytes()},
      {"no leading character shifts every field", shifted,
       record_of_text_line(" " + shifted.substr(1))},
      {"control bytes in the line are kept", " K\x01\x7f\xff",
       record_of_text_line(" K\x01\x7f\xff")},
  };
  std::vector<std::string> lines;
  for (const auto& c : cases) lines.push_back(c.line);
  tc.dir.write("HM15.DAT", text_content(lines));
  ASSERT_EQ(run("HM15.DAT"), 0);
  const std::string out = tc.dir.read("HM15.DAT");
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].name);
    EXPECT_EQ(record(out, static_cast<int>(k + 1)), cases[k].record);
  }
  EXPECT_EQ(record(out, static_cast<int>(cases.size() + 1)), kCleanMarker);
  EXPECT_EQ(out.size() % 128, 0u);
}

TEST_F(LogCleanupTest, LastLineWithoutEndOfFileByte) {
  struct Case {
    const char* name;
    std::string source;
  };
  const std::vector<Case> cases = {
      {"last line with its line end", " A\r\n B\r\n"},
      {"last line without a line end", " A\r\n B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestConsole t;
    t.dir.write("HM80.DAT", c.source);
    t.keys.type("HM80.DAT\r");
    ASSERT_EQ(run_program(t), 0);
    const std::string out = t.dir.read("HM80.DAT");
    EXPECT_EQ(record(out, 1), record_of_text_line(" A"));
    EXPECT_EQ(record(out, 2), record_of_text_line(" B"));
    EXPECT_EQ(record(out, 3), kCleanMarker);
  }
}

TEST_F(LogCleanupTest, LineOf300CharactersIsTwoRecords) {
  std::string line;
  for (int p = 1; p <= 300; ++p) line += static_cast<char>('A' + p % 26);
  tc.dir.write("HM2.DAT", text_content({line}));
  ASSERT_EQ(run("HM2.DAT"), 0);
  const std::string out = tc.dir.read("HM2.DAT");
  // Line read gives characters 1-255, then 256-300.
  EXPECT_EQ(record(out, 1), " " + line.substr(1, 52) + kCrLf);
  EXPECT_EQ(record(out, 2), record_of_text_line(" " + line.substr(256, 44)));
  EXPECT_EQ(record(out, 3), kCleanMarker);
}

TEST_F(LogCleanupTest, MoreThan2000LinesKeepTheFirst2000) {
  std::vector<std::string> lines;
  for (int k = 1; k <= 2005; ++k) lines.push_back(" L" + std::to_string(k));
  tc.dir.write("HM160.DAT", text_file(lines));
  ASSERT_EQ(run("HM160.DAT"), 0);
  const std::string out = tc.dir.read("HM160.DAT");
  EXPECT_EQ(record(out, 1), record_of_text_line(" L1"));
  EXPECT_EQ(record(out, 2000), record_of_text_line(" L2000"));
  EXPECT_EQ(record(out, 2001), kCleanMarker);
  // 2001 records fill 860 blocks of 128 bytes; the rest of the last is zero.
  EXPECT_EQ(out.size(), 860u * 128);
  EXPECT_EQ(out.substr(2001 * 55), zeros(860 * 128 - 2001 * 55));
}

TEST_F(LogCleanupTest, MissingFileWritesNothing) {
  EXPECT_EQ(run("HM20.DAT"), 1);
  EXPECT_EQ(row(4), pad("", 80));
  EXPECT_EQ(row(5).substr(0, 26), "File not found at address ");
  // No lock file either.
  EXPECT_TRUE(tc.dir.names().empty());
  EXPECT_FALSE(wrote_anything());
}

TEST_F(LogCleanupTest, NameOutsideTheDirectoryIsRefused) {
  for (const std::string name : {"SUB/HM20.DAT", "../HM20.DAT", "SUB\\HM20.DAT"}) {
    SCOPED_TRACE(name);
    TestConsole t;
    std::filesystem::create_directory(t.dir.file("SUB"));
    t.dir.write("SUB/HM20.DAT", " A\r\n");
    t.keys.type(name + "\r");
    EXPECT_EQ(run_program(t), 1);
    EXPECT_EQ(t.console.screen.row_text(5).substr(0, 27), "Bad file number at address ");
    EXPECT_EQ(t.dir.read("SUB/HM20.DAT"), " A\r\n");
  }
}

// The fault this guards: a rewrite in place that fails half way leaves only
// part of the log and maybe no marker. Every failure must leave the source
// byte for byte as it was, and no temporary file behind.
TEST_F(LogCleanupTest, FailedRewriteLeavesTheSourceUnchanged) {
  const std::string source = kEntry1 + kEntry2 + text_content({" ED", " EE"});
  // Writes and syncs of a clean run: the copy of the part the rewrite
  // changes, then the rewrite.
  {
    TestConsole t;
    t.dir.write("HM20.DAT", source);
    t.keys.type("HM20.DAT\r");
    ASSERT_EQ(run_program(t), 0);
    ASSERT_EQ(t.disk.writes(), 2);
  }
  struct Case {
    const char* name;
    int nth;
    int error;
    bool sync;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"disk full on the copy", 1, ENOSPC, false, "Disk full"},
      {"disk full on the rewrite", 2, ENOSPC, false, "Disk full"},
      {"write-protected", 2, EROFS, false, "Disk Write Protect"},
      {"media error", 2, EIO, false, "Disk Media Error"},
      {"sync of the copy fails", 1, EIO, true, "Disk Media Error"},
      {"sync of the rewrite fails", 2, EIO, true, "Disk Media Error"},
  };
  for (const auto& c : cases) {
    for (const bool sticky : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (sticky ? ", and every write after it" : ""));
      TestConsole t;
      t.dir.write("HM20.DAT", source);
      if (c.sync)
        t.disk.fail_sync(c.nth, c.error);
      else
        t.disk.fail_write(c.nth, c.error, sticky);
      t.keys.type("HM20.DAT\r");
      EXPECT_EQ(run_program(t), 1);
      EXPECT_EQ(t.console.screen.row_text(5).substr(0, c.message.size() + 12),
                c.message + " at address ");
      EXPECT_EQ(t.dir.read("HM20.DAT"), source);
      EXPECT_EQ(names_in(t), std::vector<std::string>{"HM20.DAT"});
      EXPECT_EQ(t.disk.open_files(), 0);
    }
  }
}

// The fault this guards: a copy left beside the source by an earlier run
// was deleted without a word. A copy of the journal's name without a
// journal's header, in any case of its name, is the plain copy of the
// start of a file that an older clean-up kept: nothing says which file, so
// it cannot be put back safely. The run is refused with a line that says
// so, before anything is written, and the source and the copy stay as
// they were.
TEST_F(LogCleanupTest, HeaderlessCopyIsKeptAndTheRunRefused) {
  struct Case {
    const char* source;
    const char* copy;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"HM20.DAT", "CLEANUP$.TMP", "CLEANUP$.TMP"},
      {"HM20.DAT", "cleanup$.tmp", "CLEANUP$.TMP"},
      // The source of that name has its copy under another name.
      {"CLEANUP$.TMP", "Cleanup$.Tm1", "CLEANUP$.TM1"},
  };
  const std::string source = text_file({" W1  AW", " K2  AB"});
  const std::string copy = std::string(1000, 'J');
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " beside " + c.copy);
    TestConsole t;
    t.dir.write(c.source, source);
    t.dir.write(c.copy, copy);
    const std::vector<std::string> before = names_in(t);
    t.keys.type(std::string(c.source) + "\r");
    EXPECT_EQ(run_program(t), 1);
    EXPECT_EQ(
        t.console.screen.row_text(4),
        pad(std::string(c.shown) + " WAS LEFT BY AN OLDER LOG_CLEANUP: NOTHING CHANGED, SEE README",
            80));
    EXPECT_EQ(t.console.screen.row_text(5), pad("", 80));
    EXPECT_FALSE(t.disk.changed_files());
    EXPECT_EQ(t.dir.read(c.source), source);
    EXPECT_EQ(t.dir.read(c.copy), copy);
    EXPECT_EQ(names_in(t), before);
    EXPECT_EQ(t.disk.open_files(), 0);
  }
}

TEST_F(LogCleanupTest, SourceNamedLikeTheTemporaryFile) {
  tc.dir.write("CLEANUP$.TMP", " A\r\n");
  ASSERT_EQ(run("CLEANUP$.TMP"), 0);
  EXPECT_EQ(tc.dir.read("CLEANUP$.TMP"), record_of_text_line(" A") + kCleanMarker + zeros(18));
  EXPECT_EQ(entries(), std::vector<std::string>{"CLEANUP$.TMP"});
}

// A disk that tells a size for every file far beyond what memory can hold
// (a file given by mistake, or one that grows while it is copied).
class HugeSizeDisk : public console::Disk {
 public:
  explicit HugeSizeDisk(console::Disk& inner) : inner_(inner) {}
  int open(const std::string& name, int flags, int mode) override {
    return inner_.open(name, flags, mode);
  }
  ssize_t read_at(int fd, void* buf, std::size_t n, off_t offset) override {
    return inner_.read_at(fd, buf, n, offset);
  }
  ssize_t write_at(int fd, const void* buf, std::size_t n, off_t offset) override {
    return inner_.write_at(fd, buf, n, offset);
  }
  ssize_t append(int fd, const void* buf, std::size_t n) override {
    return inner_.append(fd, buf, n);
  }
  off_t size(int fd) override { return inner_.size(fd) < 0 ? inner_.size(fd) : off_t{1} << 60; }
  int status(int fd, console::FileStatus& status) override { return inner_.status(fd, status); }
  int truncate(int fd, off_t length) override { return inner_.truncate(fd, length); }
  int sync(int fd) override { return inner_.sync(fd); }
  int close(int fd) override { return inner_.close(fd); }
  int remove(const std::string& name) override { return inner_.remove(name); }
  int rename(const std::string& from, const std::string& to) override {
    return inner_.rename(from, to);
  }
  std::vector<std::string> list() override { return inner_.list(); }

 private:
  console::Disk& inner_;
};

// The copy beside the source goes block by block, so the size of the source
// never has to fit in memory; the bytes copied are those the disk gives.
TEST_F(LogCleanupTest, CopyDoesNotHoldTheWholeSourceInMemory) {
  const std::string behind(200000, 'J');
  tc.dir.write("HM20.DAT", kEntry1 + std::string(1, kMarker) + "\r\n" + behind);
  HugeSizeDisk huge(tc.posix);
  console::Console con(tc.keys, tc.display, tc.clock, huge, tc.printer);
  tc.keys.type("HM20.DAT\r");
  EXPECT_EQ(run_cleanup(con), 0);
  EXPECT_EQ(tc.dir.read("HM20.DAT"), kEntry1 + kCleanMarker + behind.substr(52));
}

// The fault this guards: a clean-up beside a logger working the band said
// "HAS BEEN CLEANED", and the logger's next contact went behind the new
// marker, lost at the next load. The band's lock is the logger's, so a
// band that a logger holds is refused before anything is read or written.
TEST_F(LogCleanupTest, BandThatALoggerHoldsIsRefused) {
  const std::string log = contest::testing::band_log_of({kK2ab, kW1aw});
  for (const std::string typed : {"HM20.DAT", "hm20.dat"}) {
    SCOPED_TRACE(typed);
    TestConsole t;
    t.dir.write("HM20.DAT", log);
    console::PosixDisk logger_disk(t.dir.path());
    contest::BandLock logger(logger_disk);
    ASSERT_EQ(logger.take("HM20.DAT"), contest::BandLock::Result::kTaken);
    t.keys.type(typed + "\r");
    EXPECT_EQ(run_program(t), 1);
    EXPECT_EQ(t.console.screen.row_text(4), pad("HM20.DAT IS IN USE AT ANOTHER POSITION", 80));
    EXPECT_EQ(t.console.screen.row_text(5), pad("", 80));
    EXPECT_FALSE(t.disk.changed_files());
    for (const std::string& call : t.disk.calls()) EXPECT_NE(call, "read HM20.DAT");
    EXPECT_EQ(t.dir.read("HM20.DAT"), log);
    EXPECT_EQ(t.disk.open_files(), 0);
    // Once the logger has left the band, it is cleaned.
    logger.release();
    TestConsole again(t.dir);
    again.keys.type(typed + "\r");
    EXPECT_EQ(run_program(again), 0);
  }
}

// The lock is taken before the first byte of the file is read and given up
// only after its last write is on the disk.
TEST_F(LogCleanupTest, TheBandIsHeldFromTheFirstReadToTheLastSync) {
  tc.dir.write("HM20.DAT", contest::testing::band_log_of({kK2ab}));
  ASSERT_EQ(run("HM20.DAT"), 0);
  const std::vector<std::string>& calls = tc.disk.calls();
  const auto first = [&](const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) - calls.begin();
  };
  const auto last = [&](const std::string& call) {
    return calls.rend() - std::find(calls.rbegin(), calls.rend(), call) - 1;
  };
  ASSERT_LT(last("sync HM20.DAT"), static_cast<long>(calls.size()));
  EXPECT_LT(first("lock HM20.LCK"), first("read HM20.DAT"));
  EXPECT_LT(last("sync HM20.DAT"), first("close HM20.LCK"));
  EXPECT_LT(last("remove CLEANUP$.TMP"), first("close HM20.LCK"));
}

// The fault this guards: k1ttt typed into the file with an editor stayed in
// lower case, so the dupe check missed K1TTT and the exports dropped or
// garbled the entry. Letters a to z of the call prefix and suffix, the
// exchange, the mode and the operator become capitals, as the logger
// stores them; the RST value, the date, the time, the ninth field and
// every other byte stay as they are.
TEST_F(LogCleanupTest, CallExchangeModeAndOperatorBecomeCapitals) {
  // Columns: status, prefix 2-5, suffix 6-12, exchange 13-16, RST 17-19,
  // mode 20-21, date 22-29, time 30-34, ninth 35-40, operator 41-53.
  const std::string line =
      " k1  tttz\xe9  nnj 5nncw01-15-8514:02 abc  n2opr-\xe9z" + std::string(10, 'q');
  tc.dir.write("HM20.DAT", text_content({line}));
  ASSERT_EQ(run("HM20.DAT"), 0);
  EXPECT_EQ(record(tc.dir.read("HM20.DAT"), 1),
            record_of_text_line(" K1  TTTZ\xe9  NNJ 5nnCW01-15-8514:02 abc  N2OPR-\xe9ZQQQQQ"));
}

// The fault this guards: a 4 GB sparse file was read for 17 seconds. The
// clean-up reads no more of its source than 2000 line reads can take (255
// characters and a line end each); what lies behind is never read and
// stays in the file.
TEST_F(LogCleanupTest, ReadsNoMoreThan2000LinesCanUse) {
  const std::string first = text_content({" K2  AB"}).substr(0, 9);
  const std::size_t cap = 2000 * 257;
  // Zero bytes are no content, but they count in what is read.
  const std::string behind = std::string(cap - first.size(), '\0') + " W1  AW\r\n";
  tc.dir.write("HM20.DAT", first + behind);
  ASSERT_EQ(run("HM20.DAT"), 0);
  const std::string out = tc.dir.read("HM20.DAT");
  EXPECT_EQ(record(out, 1), record_of_text_line(" K2  AB"));
  EXPECT_EQ(record(out, 2), kCleanMarker);
  EXPECT_EQ(out.size(), first.size() + behind.size());
  EXPECT_EQ(out.substr(cap), " W1  AW\r\n");
  // Up to the cap the reads go 4096 bytes at a time; none goes past it.
  int reads = 0;
  for (const std::string& call : tc.disk.calls()) reads += call == "read HM20.DAT";
  EXPECT_LE(reads, static_cast<int>(cap / 4096) + 4);
}

}  // namespace
