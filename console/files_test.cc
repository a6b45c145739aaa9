/*
 * Drives Files against a directory that the tests also reach directly, so they can plant bytes
 * beforehand and compare the stored bytes afterwards. Calls from Files pass through a disk wrapper
 * that logs them and can make a chosen open, read, write or sync fail with a given errno. Errors
 * are compared as message text through outcome_of, which gives "returned" when the call raises
 * nothing. A fault is armed just before the call it is meant for, because its count starts there.
 * Text files are closed before their stored bytes are compared, since the last block is written at
 * the close, while record writes can be checked at once.
 */
#include "console/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "console/disk.h"
#include "console/errors.h"
#include "console/layout.h"
#include "console/testing/fakes.h"
#include "console/testing/program_end.h"

namespace console {
namespace {

using testing::FaultyDisk;
using testing::TempDir;

// A std::string and not a char, so that it joins the other pieces of an expected file with +. Byte
// 26 is what finish_text appends and what peek takes as the end of the content.
const std::string kEof(1, '\x1a');

// The count constructor is needed here: a string built from a plain literal would stop at its
// first zero byte.
std::string zeros(std::size_t n) { return std::string(n, '\0'); }

// The order of the members matters. Each one is built from the one before it, and destruction runs
// the other way, so Files closes what a test left open while the disk and the directory still
// exist.
class FilesTest : public ::testing::Test {
 protected:
  TempDir dir;
  PosixDisk posix{dir.path()};
  // Files sees this wrapper, not the disk below it, so armed faults and the call log cover what
  // Files does but not what a test does through dir.
  FaultyDisk disk{posix};
  Files files{disk};

  // Writes `bytes` as the file NAME and opens it for text input as file 1.
  void open_input(const std::string& bytes, const std::string& name = "IN.TXT") {
    // File number 1 must be free at this point: a second call within one test without a close
    // would raise "File already open".
    dir.write(name, bytes);
    files.open("I", 1, name);
  }
  // The end test comes before each read, because line_read raises "Input past end" once the
  // content is used up. An empty line still takes at least its line end, so the loop always moves
  // forward.
  std::vector<std::string> all_lines(int number = 1) {
    std::vector<std::string> lines;
    while (!files.end_test(number)) lines.push_back(files.line_read(number));
    return lines;
  }
};

// --- text output ----------------------------------------------------------

TEST_F(FilesTest, EmptyTextOutputFileIsEofByteAnd127Zeros) {
  files.open("O", 1, "EMPTY.TXT");
  files.close(1);
  // The close puts byte 26 into an empty block and pads it to 128 bytes. There is no earlier block
  // to take filler from, so the padding is zeros: 1 + 127.
  EXPECT_EQ(dir.read("EMPTY.TXT"), kEof + zeros(127));
}

TEST_F(FilesTest, PrintItemsGoOutWithUnlimitedWidthAndCrLfLineEnds) {
  files.open("O", 1, "OUT.TXT");
  // AB leaves the column at 2 and the zone is reached with 12 blanks, at column 14. In the third
  // print the escape byte is below 32 and does not count, so A is column 1 and 13 blanks follow.
  Print(files.output(1)).text("AB").zone().number(int16_t{5}).end();
  // No fit check on a file: a long item stays on its line.
  Print(files.output(1)).text(std::string(80, 'L')).text("X").end();
  // The column counts printable characters since the last carriage return.
  Print(files.output(1))
      .text(
          "\x1b"
          "A")
      .zone()
      .text("Z")
      .end();
  files.close(1);
  const std::string content = "AB" + std::string(12, ' ') + " 5 \r\n" + std::string(80, 'L') +
                              "X\r\n" +
                              "\x1b"
                              "A" +
                              std::string(13, ' ') + "Z\r\n";
  // Guards the subtraction below, which is unsigned and would wrap for a longer content. The three
  // lines take 19 + 83 + 18 = 120 bytes, so byte 26 and 7 zeros complete the block.
  ASSERT_LT(content.size(), 128u);
  EXPECT_EQ(dir.read("OUT.TXT"), content + kEof + zeros(127 - content.size()));
}

TEST_F(FilesTest, LastBlockFillerRepeatsThePreviousBlock) {
  files.open("O", 1, "TWO.TXT");
  // The 128th character fills the block and sends it to the disk at once; BB waits in the next
  // block until the close.
  Print(files.output(1)).text(std::string(128, 'A') + "BB");
  files.close(1);
  // With BB and byte 26 the last block has 3 bytes of its own. Positions 3 to 127 are copied from
  // the same positions of the block before it, which gives 125 times A.
  EXPECT_EQ(dir.read("TWO.TXT"), std::string(128, 'A') + "BB" + kEof + std::string(125, 'A'));
}

TEST_F(FilesTest, OutputReplacesAnExistingFile) {
  dir.write("OLD.TXT", std::string(300, 'Q'));
  // The old file is removed by name before the new one is created, so none of its 300 bytes can
  // show up as filler behind the new content.
  files.open("o", 1, "OLD.TXT");
  Print(files.output(1)).text("NEW").end();
  files.close(1);
  EXPECT_EQ(dir.read("OLD.TXT"), "NEW\r\n" + kEof + zeros(122));
}

TEST_F(FilesTest, AppendWritesAfterTheContent) {
  // The content ends at offset 4, before byte 26. Append keeps those 4 bytes in its block and goes
  // on from there, so the old end byte is overwritten and the new one lands at offset 8, followed
  // by 119 zeros.
  dir.write("LOG.TXT", "AB\r\n" + kEof + zeros(123));
  files.open("A", 1, "LOG.TXT");
  Print(files.output(1)).text("CD").end();
  files.close(1);
  EXPECT_EQ(dir.read("LOG.TXT"), "AB\r\nCD\r\n" + kEof + zeros(119));

  files.open("a", 2, "NEW.TXT");  // a missing file is created
  files.close(2);
  EXPECT_EQ(dir.read("NEW.TXT"), kEof + zeros(127));
}

TEST_F(FilesTest, CloseOfATextOutputFileSyncsIt) {
  files.open("O", 1, "OUT.TXT");
  files.close(1);
  // The order of the last two calls is the point: the sync needs the descriptor, so it has to come
  // before the close. The size check protects the index size - 2.
  const auto& calls = disk.calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "sync OUT.TXT");
  EXPECT_EQ(calls.back(), "close OUT.TXT");
}

// --- text input -----------------------------------------------------------

TEST_F(FilesTest, FileOf128BytesWithoutEofByteReadsToItsPhysicalEnd) {
  // 126 + 2 bytes fill one block exactly and leave no room for byte 26. The end is then noticed
  // when a further read returns 0 bytes.
  open_input(std::string(126, 'X') + "\r\n");
  // The end test only peeks. The byte it looked at must still be there for the line read that
  // follows.
  EXPECT_FALSE(files.end_test(1));
  EXPECT_EQ(files.line_read(1), std::string(126, 'X'));
  EXPECT_TRUE(files.end_test(1));
  EXPECT_EQ(testing::outcome_of([&] { files.line_read(1); }), "Input past end");
}

// Each case read with a carriage return as the line end, and with a line
// feed on its own ending a line too (the log clean-up's source).
TEST_F(FilesTest, LineReadRules) {
  // Both expectations start from the same bytes; they differ where a line feed stands without a
  // carriage return before it.
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    std::vector<std::string> lines_with_lf_ends;
  };
  // In "A\n\rB" the default rule keeps both control characters in the line. When a line feed also
  // ends lines, it ends A, and the carriage return then ends an empty line. The explicit lengths 8
  // and 7 let the literals hold zero bytes; they include the literal's own terminating zero, so
  // these files also end in a zero byte, which peek skips before it finds the end.
  const std::vector<Case> cases = {
      {"CR LF ends a line", "AB\r\nCD\r\n", {"AB", "CD"}, {"AB", "CD"}},
      {"CR alone ends a line", "AB\rCD\r", {"AB", "CD"}, {"AB", "CD"}},
      {"end of content ends the last line", "AB\r\nCD", {"AB", "CD"}, {"AB", "CD"}},
      {"empty lines", "\r\n\r\n", {"", ""}, {"", ""}},
      {"lone LF belongs to the line", "A\nB\r\n", {"A\nB"}, {"A", "B"}},
      {"CR right after a lone LF belongs too", "A\n\rB\r\n", {"A\n\rB"}, {"A", "", "B"}},
      {"LF line ends", "AB\nCD\n\nE", {"AB\nCD\n\nE"}, {"AB", "CD", "", "E"}},
      {"CR LF and LF mixed", "AB\r\nCD\nEF\r\n", {"AB", "CD\nEF"}, {"AB", "CD", "EF"}},
      {"zero bytes are dropped", std::string("A\0B\r\0\nC", 8), {"AB", "C"}, {"AB", "C"}},
      {"zero bytes between CR and LF", std::string("A\r\0\nB\n", 7), {"A", "B\n"}, {"A", "B"}},
      {"byte 26 ends the content",
       "AB\r\n\x1a"
       "CD\r\n",
       {"AB"},
       {"AB"}},
      {"byte 26 inside a line",
       "AB\x1a"
       "CD\r\n",
       {"AB"},
       {"AB"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh name per case keeps the bytes of one case out of the next.
    const std::string name = "L" + std::to_string(++n) + ".TXT";
    dir.write(name, c.bytes);
    files.open("I", 1, name);
    EXPECT_EQ(all_lines(), c.lines);
    // Closing and opening again is what restarts the reading at the first byte; there is no call
    // to rewind.
    files.close(1);
    files.open("I", 1, name);
    std::vector<std::string> lines;
    while (!files.end_test(1))
      lines.push_back(files.line_read(1, LineEnds::kCarriageReturnOrLineFeed));
    EXPECT_EQ(lines, c.lines_with_lf_ends);
    files.close(1);
  }
}

TEST_F(FilesTest, LfEndedLineOf255CharactersIsOneLine) {
  // line_read looks for a line end before it checks the limit of 255, so the line feed in position
  // 256 is still taken. Otherwise the second read would return an empty line instead of B.
  open_input(std::string(255, 'A') + "\nB\n");
  EXPECT_EQ(files.line_read(1, LineEnds::kCarriageReturnOrLineFeed), std::string(255, 'A'));
  EXPECT_EQ(files.line_read(1, LineEnds::kCarriageReturnOrLineFeed), "B");
  EXPECT_TRUE(files.end_test(1));
}

TEST_F(FilesTest, EndOfContentStaysEndedForGood) {
  // The bytes after 26 are already in the read-ahead buffer, yet they must never come out,
  // whichever kind of read asks next.
  open_input("A\r\n" + kEof + "B\r\n");
  EXPECT_EQ(files.line_read(1), "A");
  EXPECT_TRUE(files.end_test(1));
  // This error leaves the file open, unlike a disk failure, so the calls below still meet the
  // ended content and not "Bad file number".
  EXPECT_EQ(testing::outcome_of([&] { files.line_read(1); }), "Input past end");
  EXPECT_EQ(testing::outcome_of([&] { files.read_text(1); }), "Input past end");
  EXPECT_TRUE(files.end_test(1));
}

TEST_F(FilesTest, LineOf300CharactersIsReadAs255And45) {
  const std::string line = std::string(200, 'A') + std::string(100, 'B');
  open_input(line + "\r\nNEXT\r\n");
  // At 255 characters the read stops without taking the next one, so nothing is lost: the second
  // read starts with character 256 and returns the last 45, together with taking the line end.
  EXPECT_EQ(files.line_read(1), line.substr(0, 255));
  EXPECT_EQ(files.line_read(1), line.substr(255));
  EXPECT_EQ(files.line_read(1), "NEXT");
  EXPECT_TRUE(files.end_test(1));
}

TEST_F(FilesTest, LineOfExactly255CharactersIsOneLine) {
  // The line end right after the 255th character belongs to that line; it
  // must not come back as an extra empty line.
  open_input(std::string(255, 'A') + "\r\nB\r\n");
  EXPECT_EQ(all_lines(), (std::vector<std::string>{std::string(255, 'A'), "B"}));
}

TEST_F(FilesTest, TheValue7ConsumesItsLine) {
  // The number stops at the blank after 7, and skip_separator then takes that blank and the CR LF.
  // If the line end stayed behind, the line read would return an empty line before NEXT.
  open_input(" 7 \r\nNEXT\r\n");
  EXPECT_EQ(files.read_integer(1), 7);
  EXPECT_EQ(files.line_read(1), "NEXT");
}

TEST_F(FilesTest, UnquotedTextValuesStopAtCommas) {
  // Blanks before a value are skipped and those at its end are cut off. The comma is taken with
  // the first value, and the second one ends with the content, without a separator.
  open_input(" AB , CD ");
  EXPECT_EQ(files.read_text(1), "AB");
  EXPECT_EQ(files.read_text(1), "CD");
  EXPECT_TRUE(files.end_test(1));
}

TEST_F(FilesTest, QuotedTextKeepsCommasUnquotedSplitsAtThem) {
  // After a closing quote, skip_separator takes blanks and then one comma, so the blank in front
  // of the comma does not turn into an empty value between Y and Z.
  open_input("\"A,B\"\r\nA,B\r\n\"X\r\nY\" , Z\r\nP\nQ\r\n");
  EXPECT_EQ(files.read_text(1), "A,B");
  EXPECT_EQ(files.read_text(1), "A");
  EXPECT_EQ(files.read_text(1), "B");
  EXPECT_EQ(files.read_text(1), "X\r\nY");  // line ends inside quotes are kept
  EXPECT_EQ(files.read_text(1), "Z");
  EXPECT_EQ(files.read_text(1), "PQ");  // line feeds are dropped outside quotes
  EXPECT_TRUE(files.end_test(1));
}

TEST_F(FilesTest, TextValueStopsAfter255Characters) {
  // The limit cuts the value but drops nothing. skip_separator finds another V there and leaves
  // it, so the remaining 45 come back as a value of their own.
  open_input(std::string(300, 'V') + "\r\n");
  EXPECT_EQ(files.read_text(1), std::string(255, 'V'));
  EXPECT_EQ(files.read_text(1), std::string(45, 'V'));
  EXPECT_TRUE(files.end_test(1));
}

TEST_F(FilesTest, IntegerValues) {
  struct Case {
    std::string bytes;
    std::vector<int> values;
  };
  // Characters are collected up to a blank, a comma or a carriage return before they are scanned.
  // For 12AB the four characters are taken together and AB is discarded with them, so the next
  // read starts at 4.
  const std::vector<Case> cases = {
      {"12,13\r\n", {12, 13}},
      {"1 2 3\r\n", {1, 2, 3}},  // blanks end a number
      {"-5\r\n+6\r\n", {-5, 6}},
      {"2.5,-2.5,3.49\r\n", {3, -3, 3}},  // halves away from zero
      {"32767,-32768\r\n", {32767, -32768}},
      {"ABC\r\n", {0}},         // no number is 0, not an error
      {"12AB,4\r\n", {12, 4}},  // characters that cannot continue are ignored
      {"1E3\r\n", {1000}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const std::string name = "I" + std::to_string(++n) + ".TXT";
    dir.write(name, c.bytes);
    files.open("I", 1, name);
    std::vector<int> got;
    while (!files.end_test(1)) got.push_back(files.read_integer(1));
    EXPECT_EQ(got, c.values);
    files.close(1);
  }
}

TEST_F(FilesTest, IntegerOutsideItsRangeIsOverflow) {
  // The first two values lie one step outside the 16-bit range on either side; the third is far
  // beyond it.
  for (const std::string bytes : {"32768\r\n", "-32769\r\n", "1E10\r\n"}) {
    SCOPED_TRACE(bytes);
    dir.write("BIG.TXT", bytes);
    files.open("I", 1, "BIG.TXT");
    EXPECT_EQ(testing::outcome_of([&] { files.read_integer(1); }), "Overflow");
    // An overflow does not close the file, so number 1 has to be released before the next round
    // opens it again.
    files.close(1);
  }
}

TEST_F(FilesTest, RealValues) {
  // The values are separated by a blank, a comma and a line end in turn, and .5 has no digit
  // before its point.
  open_input("1.5 -2.25,1E3\r\n.5\r\n");
  EXPECT_FLOAT_EQ(files.read_real(1), 1.5f);
  EXPECT_FLOAT_EQ(files.read_real(1), -2.25f);
  EXPECT_FLOAT_EQ(files.read_real(1), 1000.0f);
  EXPECT_FLOAT_EQ(files.read_real(1), 0.5f);
  EXPECT_TRUE(files.end_test(1));
  EXPECT_EQ(testing::outcome_of([&] { files.read_real(1); }), "Input past end");
}

TEST_F(FilesTest, ValueReadLeavesOtherCharactersForTheNextRead) {
  // The quote ends the value although no separator follows. C is neither a blank, a comma nor a
  // carriage return, so it stays for the next read.
  open_input("\"AB\"CD\r\n");
  EXPECT_EQ(files.read_text(1), "AB");
  EXPECT_EQ(files.read_text(1), "CD");
}

// --- record files ---------------------------------------------------------

class RecordFileTest : public FilesTest {
 protected:
  // Fills the record buffer of file 1 (one field over the whole record).
  void set_buffer(const std::string& bytes) {
    // This replaces the fields defined before. The size may not exceed the record length, or
    // "FIELD overflow" is raised; with fewer bytes the rest of the buffer keeps its old content.
    files.define_fields(1, {static_cast<int>(bytes.size())});
    files.assign_field(1, 1, bytes);
  }
};

TEST_F(RecordFileTest, FieldAssignmentCutsAndPads) {
  files.open("R", 1, "REC.DAT", 10);
  EXPECT_EQ(files.record_buffer(1), zeros(10));  // zero at open
  // The widths add up to 10, exactly the record length, which is still allowed.
  files.define_fields(1, {3, 4, 3});
  files.assign_field(1, 1, "HELLO");
  files.assign_field(1, 2, "HI");
  EXPECT_EQ(files.field(1, 1), "HEL");
  EXPECT_EQ(files.field(1, 2), "HI  ");
  // Field 3 was never assigned, so it shows the zeros from the open. Blanks appear only through an
  // assignment.
  EXPECT_EQ(files.field(1, 3), zeros(3));
  EXPECT_EQ(files.record_buffer(1), "HELHI  " + zeros(3));
  files.assign_field(1, 2, "");
  EXPECT_EQ(files.field(1, 2), "    ");
}

TEST_F(RecordFileTest, RecordBeyondTheEndReadsAsZeros) {
  const std::string r1(55, '1'), r2(55, '2'), filler(18, 'F');
  // 55 + 55 + 18 bytes make one block of 128, so a third record starts at offset 110 and is cut
  // short after 18 bytes.
  dir.write("HM20.DAT", r1 + r2 + filler);
  files.open("R", 1, "HM20.DAT", 55);
  files.read_record(1, 10);
  EXPECT_EQ(files.record_buffer(1), zeros(55));
  // Record 2 is read between the two short reads so that the buffer holds other bytes: the 37
  // zeros expected next then prove that nothing of it is left over.
  files.read_record(1, 2);
  EXPECT_EQ(files.record_buffer(1), r2);
  files.read_record(1, 3);  // filler, then zero bytes past the physical end
  EXPECT_EQ(files.record_buffer(1), filler + zeros(37));
}

TEST_F(RecordFileTest, Record1OfANewFileGivesOneBlock) {
  files.open("R", 1, "NEW.DAT", 55);
  set_buffer(std::string(55, 'R'));
  // Record 1 ends at 55 and its block at 128. The file is empty, so record and padding go out in
  // one write of 55 + 73 bytes.
  files.write_record(1, 1);
  EXPECT_EQ(files.record_buffer(1), std::string(55, 'R'));  // buffer unchanged
  files.close(1);
  EXPECT_EQ(dir.read("NEW.DAT"), std::string(55, 'R') + zeros(73));
}

TEST_F(RecordFileTest, RecordFileKeepsEveryByteAndWritesOnlyTheRecord) {
  std::string old;
  // The values run from 1 to 251 and then start again. None is zero, so added padding would be
  // seen, and the period differs from both the block and the record length, so shifted bytes would
  // be seen too.
  for (int i = 0; i < 256; ++i) old.push_back(static_cast<char>(i % 251 + 1));
  dir.write("HM40.DAT", old);
  files.open("r", 1, "HM40.DAT", 55);
  // Opening and closing a record file without a write must leave the bytes alone; there is no end
  // byte or last block as for text.
  files.close(1);
  EXPECT_EQ(dir.read("HM40.DAT"), old);

  files.open("R", 1, "HM40.DAT", 55);
  set_buffer(std::string(55, 'W'));
  // The old size of 256 lies beyond the end of the block at 128, so write_record adds no zeros and
  // bytes 55 to 255 stay.
  files.write_record(1, 1);
  files.close(1);
  EXPECT_EQ(dir.read("HM40.DAT"), std::string(55, 'W') + old.substr(55));
}

TEST_F(RecordFileTest, NewBlocksAreZeroOutsideTheRecordsWritten) {
  files.open("R", 1, "GAP.DAT", 55);
  set_buffer(std::string(55, '3'));
  files.write_record(1, 3);  // bytes 110-164, in blocks 0 and 1
  files.close(1);
  // The write starts at 110 and runs to the end of block 1 at 256, which is 55 record bytes and 91
  // zeros. The 110 bytes before it were never written and read as zeros.
  EXPECT_EQ(dir.read("GAP.DAT"), zeros(110) + std::string(55, '3') + zeros(91));

  // A file of 100 bytes from elsewhere: its bytes are kept, the rest of the
  // block is zero.
  dir.write("ED.DAT", std::string(100, 'e'));
  files.open("R", 1, "ED.DAT", 55);
  set_buffer(std::string(55, '1'));
  // Here the old content reaches past the record, to offset 100. Padding directly after the record
  // would wipe out 45 bytes, so the zeros go in a second write from 100 to 128.
  files.write_record(1, 1);
  files.close(1);
  EXPECT_EQ(dir.read("ED.DAT"), std::string(55, '1') + std::string(45, 'e') + zeros(28));
}

TEST_F(RecordFileTest, WriteRecordReachesTheDiskBeforeItReturns) {
  files.open("R", 1, "HM20.DAT", 55);
  set_buffer(std::string(55, 'S'));
  files.write_record(1, 1);
  // The file is still open at this point, so the sync must come from write_record itself and not
  // from a close.
  EXPECT_EQ(disk.calls().back(), "sync HM20.DAT");
  EXPECT_EQ(dir.read("HM20.DAT"), std::string(55, 'S') + zeros(73));  // before close
}

TEST_F(RecordFileTest, ReadRecordReplacesTheBuffer) {
  dir.write("R.DAT", "ABCDEF");
  files.open("R", 1, "R.DAT", 3);
  // Fields are stored as offset and width, not as pointers into the buffer, so they stay valid
  // when read_record replaces it. Record 2 starts at offset 3 and splits into D and EF.
  files.define_fields(1, {1, 2});
  files.read_record(1, 2);
  EXPECT_EQ(files.field(1, 1), "D");
  EXPECT_EQ(files.field(1, 2), "EF");
  EXPECT_FALSE(files.end_test(1));
}

// --- open and close rules -------------------------------------------------

TEST_F(FilesTest, CloseOfANumberThatIsNotOpenDoesNothing) {
  files.open("O", 2, "A.TXT");
  const auto calls = disk.calls().size();
  // Numbers that open would refuse, such as 0 and 128, are not range-checked by close; they are
  // just not found among the open files.
  for (const int number : {1, 0, -1, 128, 500})
    EXPECT_EQ(testing::outcome_of([&] { files.close(number); }), "returned");
  EXPECT_TRUE(files.is_open(2));
  EXPECT_EQ(disk.calls().size(), calls);  // the disk was not touched
}

TEST_F(FilesTest, ModesByTheirFirstLetterInEitherCase) {
  dir.write("IN.TXT", "X\r\n");
  for (const char* mode : {"I", "i", "INPUT", "input"}) {
    SCOPED_TRACE(mode);
    files.open(mode, 1, "IN.TXT");
    EXPECT_EQ(files.line_read(1), "X");
    files.close(1);
  }
  // Output comes first and creates M.TXT; the modes after it then open the file that is already
  // there.
  for (const char* mode : {"Output", "a", "RANDOM", "r"}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(testing::outcome_of([&] { files.open(mode, 1, "M.TXT"); }), "returned");
    files.close(1);
  }
}

TEST_F(FilesTest, AFileOpenElsewhereMayBeReadButNotWrittenAgain) {
  dir.write("HAMDES.DAT", "X\r\n");
  files.open("I", 1, "HAMDES.DAT");
  // Reading a file twice is allowed, as is a record file beside it. The check on the name applies
  // to O and A, and it compares the upper-case form, so the typed case makes no difference.
  files.open("I", 2, "hamdes.dat");
  files.close(2);
  files.open("R", 2, "HAMDES.DAT");
  files.close(2);
  EXPECT_EQ(testing::outcome_of([&] { files.open("O", 2, "hamdes.dat"); }), "File already open");
  EXPECT_EQ(testing::outcome_of([&] { files.open("A", 2, "HAMDES.DAT"); }), "File already open");
  // The number is checked before the disk is asked, so the error is not "File not found" although
  // OTHER.DAT does not exist.
  EXPECT_EQ(testing::outcome_of([&] { files.open("I", 1, "OTHER.DAT"); }), "File already open");
  // The name check runs before O removes the old file; in the other order the refused open would
  // already have destroyed it.
  EXPECT_EQ(dir.read("HAMDES.DAT"), "X\r\n");
}

TEST_F(FilesTest, EveryMessageOfTheFailureTable) {
  dir.write("IN.TXT", "LINE\r\n");
  // These three files serve the whole table. The errors in it are raised without closing a file,
  // so the cases do not disturb one another.
  files.open("I", 1, "IN.TXT");
  files.open("O", 2, "OUT.TXT");
  files.open("R", 3, "REC.DAT", 55);
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* message;
  };
  // A number that is not open gives "Bad file mode" for record reads and writes but "Bad file
  // number" elsewhere, because record_file makes a single check of both conditions. Reading from
  // text output is "Input past end", as text_input tests for output before it tests the mode.
  const std::vector<Case> cases = {
      {"input of a missing file", [&] { files.open("I", 4, "NONE.TXT"); }, "File not found"},
      {"mode X", [&] { files.open("X", 4, "M.TXT"); }, "Bad file mode"},
      {"empty mode", [&] { files.open("", 4, "M.TXT"); }, "Bad file mode"},
      {"record read, number not open", [&] { files.read_record(9, 1); }, "Bad file mode"},
      {"record write, number not open", [&] { files.write_record(9, 1); }, "Bad file mode"},
      {"record read of a text file", [&] { files.read_record(1, 1); }, "Bad file mode"},
      {"record write of a text file", [&] { files.write_record(2, 1); }, "Bad file mode"},
      {"fields on a text file", [&] { files.define_fields(1, {1}); }, "Bad file mode"},
      {"end test on text output", [&] { files.end_test(2); }, "Bad file mode"},
      {"print to text input", [&] { files.output(1); }, "Bad file mode"},
      {"print to a record file", [&] { files.output(3); }, "Bad file mode"},
      {"line read of a record file", [&] { files.line_read(3); }, "Bad file mode"},
      {"file number 0", [&] { files.open("O", 0, "M.TXT"); }, "Bad file number"},
      {"file number 128", [&] { files.open("O", 128, "M.TXT"); }, "Bad file number"},
      {"line read, not open", [&] { files.line_read(9); }, "Bad file number"},
      {"value read, not open", [&] { files.read_text(9); }, "Bad file number"},
      {"integer read, not open", [&] { files.read_integer(9); }, "Bad file number"},
      {"end test, not open", [&] { files.end_test(9); }, "Bad file number"},
      {"print, not open", [&] { files.output(9); }, "Bad file number"},
      {"fields, not open", [&] { files.define_fields(9, {1}); }, "Bad file number"},
      {"9 characters before the point", [&] { files.open("O", 4, "ABCDEFGHI.DAT"); },
       "Bad file number"},
      {"point first", [&] { files.open("O", 4, ".DAT"); }, "Bad file number"},
      {"character below 32", [&] { files.open("O", 4, "A\x01.DAT"); }, "Bad file number"},
      {"number already open", [&] { files.open("R", 1, "OTHER.DAT"); }, "File already open"},
      {"output of a file open elsewhere", [&] { files.open("O", 4, "in.txt"); },
       "File already open"},
      {"line read from text output", [&] { files.line_read(2); }, "Input past end"},
      {"value read from text output", [&] { files.read_real(2); }, "Input past end"},
      {"record 0 read", [&] { files.read_record(3, 0); }, "Bad record number"},
      {"record 0 write", [&] { files.write_record(3, 0); }, "Bad record number"},
      {"record 32768 read", [&] { files.read_record(3, 32768); }, "Illegal function call"},
      {"record 32768 write", [&] { files.write_record(3, 32768); }, "Illegal function call"},
      {"fields wider than the record",
       [&] {
         // 50 + 6 = 56 is one more than the record length of 55. The new fields are built aside,
         // so the refused call leaves the old ones in place.
         files.define_fields(3, {50, 6});
       },
       "FIELD overflow"},
  };
  for (const auto& c : cases) EXPECT_EQ(testing::outcome_of(c.call), c.message) << c.name;

  // Input past end when the content is used up.
  EXPECT_EQ(files.line_read(1), "LINE");
  EXPECT_EQ(testing::outcome_of([&] { files.line_read(1); }), "Input past end");
  EXPECT_EQ(testing::outcome_of([&] { files.read_integer(1); }), "Input past end");
  // None of it created or changed a file.
  EXPECT_FALSE(dir.exists("M.TXT"));
  EXPECT_FALSE(dir.exists("NONE.TXT"));
  EXPECT_FALSE(dir.exists("OTHER.DAT"));
  // The refused record numbers and fields must not have touched the buffer either.
  EXPECT_EQ(files.record_buffer(3), zeros(55));
}

TEST_F(FilesTest, Record32767IsValid) {
  // With records of 1 byte the highest record lies at offset 32766, and one zero completes the
  // block that ends at 32768.
  files.open("R", 1, "BIG.DAT", 1);
  files.define_fields(1, {1});
  files.assign_field(1, 1, "Z");
  files.write_record(1, 32767);
  files.close(1);
  EXPECT_EQ(dir.read("BIG.DAT"), zeros(32766) + "Z" + zeros(1));
}

// --- disk failures --------------------------------------------------------

struct DiskCase {
  const char* name;
  // A positive errno, as the fault calls take it; disk calls report the same number negated.
  int error;
  const char* message;
};

TEST_F(FilesTest, DiskFullWhileWritingARecordKeepsWhatWasWrittenBefore) {
  files.open("R", 1, "HM20.DAT", 55);
  files.define_fields(1, {55});
  files.assign_field(1, 1, std::string(55, 'A'));
  files.write_record(1, 1);
  files.assign_field(1, 1, std::string(55, 'B'));
  // Armed after record 1 is on the disk, so the count starts with the write of record 3.
  disk.fail_write(1, ENOSPC, true);
  EXPECT_EQ(testing::outcome_of([&] { files.write_record(1, 3); }), "Disk full");
  EXPECT_FALSE(files.is_open(1));  // closed first
  EXPECT_EQ(disk.open_files(), 0);
  // Record 3 would cover bytes 110 to 164 of a file of 128. The undo puts back the 18 bytes that
  // existed and cuts off what lies beyond 128.
  EXPECT_EQ(dir.read("HM20.DAT"), std::string(55, 'A') + zeros(73));
}

TEST_F(FilesTest, FailedRecordWriteIsUndone) {
  // A file of 100 bytes: the record goes in with one write, the zeros that
  // complete its block with a second. When the second fails, the first is
  // taken back.
  dir.write("ED.DAT", std::string(100, 'e'));
  files.open("R", 1, "ED.DAT", 55);
  files.define_fields(1, {55});
  files.assign_field(1, 1, std::string(55, 'N'));
  disk.fail_write(2, ENOSPC);
  EXPECT_EQ(testing::outcome_of([&] { files.write_record(1, 1); }), "Disk full");
  // write_record had read the first 55 bytes before overwriting them. That copy is written back,
  // which works because the fault hits the second write and not this third one.
  EXPECT_EQ(dir.read("ED.DAT"), std::string(100, 'e'));
}

TEST_F(FilesTest, DiskFullWhileWritingTextKeepsTheBlocksWrittenBefore) {
  files.open("O", 1, "OUT.TXT");
  Print(files.output(1)).text(std::string(128, 'A'));  // first block written
  disk.fail_write(1, ENOSPC);
  EXPECT_EQ(testing::outcome_of([&] { Print(files.output(1)).text(std::string(128, 'B')); }),
            "Disk full");
  // The failure is raised from inside a call of the open file itself. It is therefore moved aside,
  // not destroyed, and counts as closed from then on.
  EXPECT_FALSE(files.is_open(1));
  EXPECT_EQ(disk.open_files(), 0);
  files.close_all();  // nothing left to close
  // No byte 26 follows: the file had left the table of open files, so close_all had no last block
  // to finish.
  EXPECT_EQ(dir.read("OUT.TXT"), std::string(128, 'A'));
}

TEST_F(FilesTest, WriteErrorsMapToTheirMessages) {
  const std::vector<DiskCase> cases = {
      {"no space", ENOSPC, "Disk full"},
      {"quota", EDQUOT, "Disk full"},
      {"read-only file system", EROFS, "Disk Write Protect"},
      {"no permission", EACCES, "Disk Write Protect"},
      {"not permitted", EPERM, "Disk Write Protect"},
      {"no device", ENODEV, "Disk not Ready"},
      {"no such device", ENXIO, "Disk not Ready"},
      {"no medium", ENOMEDIUM, "Disk not Ready"},
      {"input/output error", EIO, "Disk Media Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A record write.
    files.open("R", 1, "HM20.DAT", 55);
    // No fields are needed for a record write; the zero buffer from the open is what goes out.
    // Each failure closes its file, which frees the number for the next case.
    disk.fail_write(1, c.error);
    EXPECT_EQ(testing::outcome_of([&] { files.write_record(1, 1); }), c.message);
    EXPECT_FALSE(files.is_open(1));
    // The last block of a text file, written at its close.
    files.open("O", 2, "OUT.TXT");
    // Nothing was printed, so the first write of this file is the one that its close makes.
    disk.fail_write(1, c.error);
    EXPECT_EQ(testing::outcome_of([&] { files.close(2); }), c.message);
    EXPECT_FALSE(files.is_open(2));
    EXPECT_EQ(disk.open_files(), 0);
  }
}

TEST_F(FilesTest, SyncAndReadErrorsMapToTheirMessages) {
  files.open("R", 1, "HM20.DAT", 55);
  // The write itself succeeds here and the error comes from the sync alone, which must be reported
  // just the same.
  disk.fail_sync(1, EIO);
  EXPECT_EQ(testing::outcome_of([&] { files.write_record(1, 1); }), "Disk Media Error");
  files.open("O", 1, "OUT.TXT");
  disk.fail_sync(1, ENOSPC);
  EXPECT_EQ(testing::outcome_of([&] { files.close(1); }), "Disk full");

  dir.write("IN.TXT", "X\r\n");
  files.open("I", 1, "IN.TXT");
  // Opening for input reads nothing yet, so the first read is the one line_read causes when it
  // peeks.
  disk.fail_read(1, EIO);
  EXPECT_EQ(testing::outcome_of([&] { files.line_read(1); }), "Disk Media Error");
  files.open("R", 1, "HM20.DAT", 55);
  disk.fail_read(1, ENOMEDIUM);
  EXPECT_EQ(testing::outcome_of([&] { files.read_record(1, 1); }), "Disk not Ready");
  EXPECT_EQ(disk.open_files(), 0);
}

TEST_F(FilesTest, CreateErrorsMapToTheirMessages) {
  // The same errno can mean something else here than for a write: ENOSPC is "Too many files" when
  // a file is created but "Disk full" when data is written.
  const std::vector<DiskCase> cases = {
      {"directory full", ENOSPC, "Too many files"},
      {"quota", EDQUOT, "Too many files"},
      {"too many links", EMLINK, "Too many files"},
      {"process table", EMFILE, "Too many files"},
      {"system table", ENFILE, "Too many files"},
      {"read-only file system", EROFS, "Disk Write Protect"},
      {"no permission", EACCES, "Disk Write Protect"},
      {"not permitted", EPERM, "Disk Write Protect"},
      {"no medium", ENOMEDIUM, "Disk not Ready"},
      {"no device", ENODEV, "Disk not Ready"},
      {"input/output error", EIO, "Disk Media Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string mode : {"O", "A", "R"}) {
      SCOPED_TRACE(mode);
      // A and R look for the file first; O removes it by name instead.
      disk.fail_open(mode == "O" ? 1 : 2, c.error);
      EXPECT_EQ(testing::outcome_of([&] { files.open(mode, 1, "NEW.DAT"); }), c.message);
      EXPECT_FALSE(files.is_open(1));
    }
  }
  // The loop depends on this too: A and R reach the creating open only while no entry of that name
  // exists.
  EXPECT_FALSE(dir.exists("NEW.DAT"));
  // Opening an existing file for input with too many files open.
  dir.write("IN.TXT", "X\r\n");
  // This open creates nothing, yet EMFILE still gives the same message as it does on creation.
  disk.fail_open(1, EMFILE);
  EXPECT_EQ(testing::outcome_of([&] { files.open("I", 1, "IN.TXT"); }), "Too many files");
  disk.fail_open(1, EIO);
  EXPECT_EQ(testing::outcome_of([&] { files.open("I", 1, "IN.TXT"); }), "Disk Media Error");
}

TEST_F(FilesTest, RecordFileOnAReadOnlyMediumCanBeReadButNotWritten) {
  dir.write("HM20.DAT", std::string(55, 'L') + zeros(73));
  disk.fail_open(1, EROFS);  // read and write refused, read only taken
  // The failed open is tried again for reading alone, and that second open is let through, since
  // the fault hits just the first one.
  files.open("R", 1, "HM20.DAT", 55);
  files.read_record(1, 1);
  EXPECT_EQ(files.record_buffer(1), std::string(55, 'L'));
  // The file is marked read-only at the open, so the write is refused before any byte goes to the
  // disk. It counts as a disk failure, which closes the file.
  EXPECT_EQ(testing::outcome_of([&] { files.write_record(1, 2); }), "Disk Write Protect");
  EXPECT_FALSE(files.is_open(1));
  EXPECT_EQ(dir.read("HM20.DAT"), std::string(55, 'L') + zeros(73));
}

TEST_F(FilesTest, CloseAllClosesEveryFileAndReportsTheFirstFailure) {
  files.open("O", 1, "ONE.TXT");
  files.open("O", 2, "TWO.TXT");
  files.open("R", 3, "THREE.DAT");
  // Files are closed in ascending order of their numbers, so the first write is the last block of
  // ONE.TXT.
  disk.fail_write(1, EIO);
  EXPECT_EQ(testing::outcome_of([&] { files.close_all(); }), "Disk Media Error");
  for (int n = 1; n <= 3; ++n) EXPECT_FALSE(files.is_open(n)) << n;
  EXPECT_EQ(disk.open_files(), 0);
  // TWO.TXT is closed after the failure and still receives its complete last block: close_all
  // keeps the first error and raises it at the end.
  EXPECT_EQ(dir.read("TWO.TXT"), kEof + zeros(127));
}

}  // namespace
}  // namespace console
