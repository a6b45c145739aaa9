/*
 * Tests the journal format in memory first, then through a real temporary directory. The layout
 * test pins single bytes and a known checksum, because a round trip alone would miss a mistake
 * that writer and reader share. The tests after it cut, alter or wrongly fill journals built by
 * journal_bytes and check which state read_journal gives. The last two cover what depends on the
 * disk: finding a journal by name and limiting the read.
 */
#include "contest/cleanup_journal.h"

#include <gtest/gtest.h>

#include <string>

#include "console/disk.h"
#include "console/testing/fakes.h"

namespace contest {
namespace {

// The saved region is 256 + 2 = 258 bytes, 0x0102, so its length field has two different non-zero
// bytes and a wrong byte order would show. The lower-case name checks that case survives.
const CleanupJournal kJournal{
    .file = "hm20.dat", .old_length = 300, .offset = 0, .saved = std::string(256, 'S') + "\r\n"};

// Builds the expected little-endian bytes apart from put_number, so the layout test does not check
// that function against itself.
std::string le(std::uint64_t v, int width) {
  std::string out;
  for (int k = 0; k < width; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
  return out;
}

TEST(CleanupJournal, HeaderLayout) {
  const std::string bytes = journal_bytes(kJournal);
  ASSERT_EQ(bytes.size(), 64u + kJournal.saved.size());
  // The explicit 16 is needed: without it the string would end at the first zero byte of the
  // literal.
  EXPECT_EQ(bytes.substr(0, 16), std::string("CLEANUP COPY\x01\0\0\0", 16));
  EXPECT_EQ(bytes.substr(16, 16), std::string("hm20.dat\0\0\0\0\0\0\0\0", 16));
  EXPECT_EQ(bytes.substr(32, 8), le(300, 8));
  EXPECT_EQ(bytes.substr(40, 8), le(0, 8));
  EXPECT_EQ(bytes.substr(48, 8), le(258, 8));
  EXPECT_EQ(bytes.substr(56, 4), std::string(4, '\0'));
  EXPECT_EQ(bytes.substr(64), kJournal.saved);
  // The CRC-32 of zip (zlib.crc32 gives the same) over bytes 0-59 and the
  // saved bytes.
  const CleanupJournal known{.file = "A", .old_length = 9, .offset = 0, .saved = "123456789"};
  // A fixed value ties the checksum to the standard CRC-32, which a journal checked only by its
  // own reader would not prove.
  EXPECT_EQ(journal_bytes(known).substr(60, 4), le(0x317CF9D9, 4));
}

TEST(CleanupJournal, ReadsBackWhatItWrote) {
  const JournalReading r = read_journal(journal_bytes(kJournal));
  ASSERT_EQ(r.state, JournalState::kWhole);
  EXPECT_EQ(r.journal.file, kJournal.file);
  EXPECT_EQ(r.journal.old_length, kJournal.old_length);
  EXPECT_EQ(r.journal.offset, kJournal.offset);
  EXPECT_EQ(r.journal.saved, kJournal.saved);
  // An empty file has nothing to save.
  const CleanupJournal empty{.file = "HM20.DAT", .old_length = 0, .offset = 0, .saved = ""};
  EXPECT_EQ(read_journal(journal_bytes(empty)).state, JournalState::kWhole);
}

// A torn journal (cut anywhere) and one with any byte changed is never
// whole; past its magic it is damaged, and the file its header names is
// still told while the name field is sound.
TEST(CleanupJournal, TornOrChangedIsNeverWhole) {
  const std::string bytes = journal_bytes(kJournal);
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE("cut to " + std::to_string(n) + " bytes");
    const JournalReading r = read_journal(bytes.substr(0, n));
    EXPECT_NE(r.state, JournalState::kWhole);
    // 13 bytes are the 12 of the magic and the version byte; anything shorter is headerless. From
    // 13 to 63 bytes the reader stops before the name, so the file is asked for only from 64 on.
    EXPECT_EQ(r.state == JournalState::kDamaged, n >= 13);
    if (n >= 64) {
      EXPECT_EQ(r.journal.file, "hm20.dat");
    }
  }
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    // Flips the lowest and the highest bit of each byte in turn, the checksum's own bytes
    // included. Only "not whole" is asked, since a change in the magic or the version makes the
    // journal headerless rather than damaged.
    for (const int flip : {0x01, 0x80}) {
      std::string changed = bytes;
      changed[at] = static_cast<char>(changed[at] ^ flip);
      SCOPED_TRACE("byte " + std::to_string(at) + " changed");
      EXPECT_NE(read_journal(changed).state, JournalState::kWhole);
    }
  }
  EXPECT_EQ(read_journal(bytes + "X").state, JournalState::kDamaged);
}

// A journal whose checksum holds but whose content no clean-up writes.
TEST(CleanupJournal, SoundChecksumOfAForeignContentIsDamaged) {
  struct Case {
    const char* name;
    CleanupJournal journal;
  };
  // journal_bytes checks nothing and sums whatever it is given, so the checksum holds in each case
  // and another check has to refuse it. In the last case old_length is raised along with the saved
  // bytes, which leaves the size cap as the one rule broken.
  const Case cases[] = {
      {"no name", {.file = "", .old_length = 4, .offset = 0, .saved = "ABCD"}},
      {"a path", {.file = "../HM20.DAT", .old_length = 4, .offset = 0, .saved = "ABCD"}},
      {"no DOS name", {.file = "HM20.DATA", .old_length = 4, .offset = 0, .saved = "ABCD"}},
      {"saved past the old length",
       {.file = "HM20.DAT", .old_length = 3, .offset = 0, .saved = "ABCD"}},
      {"offset past the old length",
       {.file = "HM20.DAT", .old_length = 4, .offset = 5, .saved = ""}},
      {"more saved than a clean-up saves",
       {.file = "HM20.DAT",
        .old_length = kMaxJournalSaved + 1,
        .offset = 0,
        .saved = std::string(kMaxJournalSaved + 1, 'S')}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(read_journal(journal_bytes(c.journal)).state, JournalState::kDamaged) << c.name;
}

TEST(CleanupJournal, PlainCopyIsHeaderless) {
  // The last two stop just short of a header: 11 of the magic's 12 characters, and the full magic
  // with version 2.
  for (const std::string bytes : {"", " W1  AW     NNJ\r\n", "CLEANUP COP", "CLEANUP COPY\x02"})
    EXPECT_EQ(read_journal(bytes).state, JournalState::kHeaderless) << bytes;
}

TEST(CleanupJournal, Names) {
  EXPECT_EQ(cleanup_journal_name("HM20.DAT"), "CLEANUP$.TMP");
  EXPECT_EQ(cleanup_journal_name("CLEANUP$.TMP"), "CLEANUP$.TM1");
  EXPECT_EQ(unfinished_journal_name("CLEANUP$.TMP"), "CLEANUP$.TMP~");
  // Every DOS name a band log file can have is a name a journal keeps.
  for (const char* file : {"HM20.DAT", "hm1.8.d", "HM40 M.DAT", "ABCDEFGH.IJK", "HM160"}) {
    const CleanupJournal j{.file = file, .old_length = 1, .offset = 0, .saved = "A"};
    EXPECT_EQ(read_journal(journal_bytes(j)).state, JournalState::kWhole) << file;
  }
}

// The logger and log_export ask whether a band's clean-up was cut off.
TEST(CleanupInterrupted, AJournalUnderItsNameThatNamesTheFile) {
  struct Case {
    const char* name;
    const char* journal_name;
    std::string journal;
    bool interrupted;
  };
  std::string damaged = journal_bytes(kJournal);
  // Changes the last saved byte, a line feed, so the checksum fails while the name in the header
  // stays readable.
  damaged.back() = 'X';
  const std::vector<Case> cases = {
      {"whole journal of the band", "CLEANUP$.TMP", journal_bytes(kJournal), true},
      {"in another case", "cleanup$.tmp", journal_bytes(kJournal), true},
      {"under the second name", "CLEANUP$.TM1", journal_bytes(kJournal), true},
      {"damaged, naming the band", "CLEANUP$.TMP", damaged, true},
      {"of another file", "CLEANUP$.TMP",
       journal_bytes({.file = "HM40.DAT", .old_length = 0, .offset = 0, .saved = ""}), false},
      {"not yet whole: the file is untouched", "CLEANUP$.TMP~", journal_bytes(kJournal), false},
      {"a plain copy", "CLEANUP$.TMP", "JJJJ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console::testing::TempDir dir;
    console::PosixDisk disk(dir.path());
    // Asked before the journal is written, in a directory made anew for each case, so a later true
    // can come only from that journal.
    EXPECT_FALSE(cleanup_interrupted(disk, "HM20.DAT"));
    dir.write(c.journal_name, c.journal);
    EXPECT_EQ(cleanup_interrupted(disk, "HM20.DAT"), c.interrupted);
  }
}

TEST(CleanupJournalFile, ReadsNoFurtherThanAWholeJournalReaches) {
  console::testing::TempDir dir;
  console::PosixDisk disk(dir.path());
  console::testing::FaultyDisk faulty(disk);
  EXPECT_FALSE(read_journal_file(faulty, "CLEANUP$.TMP"));
  // The content begins with a sound journal, so it is the excess length that makes it damaged. The
  // bounded read takes 110145 of the more than four million bytes.
  dir.write("CLEANUP$.TMP", journal_bytes(kJournal) + std::string(4'000'000, 'J'));
  std::string entry;
  const auto reading = read_journal_file(faulty, "CLEANUP$.TMP", &entry);
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->state, JournalState::kDamaged);
  EXPECT_EQ(entry, "CLEANUP$.TMP");
  // Neither the missing journal nor the overlong one may leave a descriptor open.
  EXPECT_EQ(faulty.open_files(), 0);
}

}  // namespace
}  // namespace contest
