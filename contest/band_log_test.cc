/*
 * Checks the 55-byte band log record from both sides: as a value in memory, through its byte,
 * frequency and text-line conversions, and as bytes on a disk in a temporary directory. The disk
 * tests write through one handle and then read the raw file, or lay down raw bytes and read them
 * through a fresh handle, so a matching mistake in writing and reading cannot hide itself.
 * Expected bytes come from a separate record builder in the testing helpers. The tests of an empty
 * log use the numbered file functions directly and must close the file before they look at it.
 */
#include "contest/band_log.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/disk.h"
#include "console/files.h"
#include "console/testing/fakes.h"
#include "contest/band_log_file.h"
#include "contest/testing/file_bytes.h"

namespace contest {
namespace {

using testing::blocks;
using testing::kEmptyBandLog;
using testing::kMarker;
using testing::Record;

constexpr int kFile = 1;

// Every helper opens a temporary handle that closes at the end of its statement, so no file stays
// open between a helper call and a look at the directory. Each test gets a new fixture, and with
// it a new directory.
class BandLogOnDisk : public ::testing::Test {
 protected:
  // Writes `record` as record `r` of HM20.DAT and closes the file.
  void write(int r, const BandLogRecord& record) {
    BandLogFile(files, "HM20.DAT", BandLogFile::Mode::kWrite).rewrite(r, record);
  }
  BandLogRecord read(int r) {
    // This mode creates a missing file, so reading without a file set up beforehand yields a
    // record instead of ending the program.
    return BandLogFile(files, "HM20.DAT", BandLogFile::Mode::kWrite).read(r);
  }
  // The entries the load finds, as their record numbers and prefixes.
  std::vector<std::string> entries() {
    std::vector<std::string> found;
    BandLogFile(files, "HM20.DAT", BandLogFile::Mode::kRead)
        .read_entries([&](int r, const BandLogRecord& record) {
          // The prefix arrives at its whole width of four bytes, which is why the expected strings
          // carry blanks, as in "1:K2  ".
          found.push_back(std::to_string(r) + ":" + record.prefix);
        });
    return found;
  }

  // The order of these three matters: the disk needs the directory's path and the file layer needs
  // the disk, and they are destroyed in reverse.
  console::testing::TempDir dir;
  console::PosixDisk disk{dir.path()};
  console::Files files{disk};
};

// Leaves the status at its default blank and the ninth field empty, which becomes six blanks when
// stored. The values not named by the tests' expected records must equal that builder's defaults.
BandLogRecord k2ab() {
  BandLogRecord r;
  r.prefix = "K2";
  r.suffix = "AB";
  r.exchange = "NNJ";
  r.rst = "599";
  r.mode = "PH";
  r.date = "01-15-85";
  r.time = "14:02";
  r.operator_field = BandLogRecord::operator_field_of("N2OPR");
  return r;
}

TEST_F(BandLogOnDisk, RecordIsWrittenAsItsTenFieldsPaddedToTheirWidths) {
  write(1, k2ab());
  EXPECT_EQ(dir.read("HM20.DAT"),
            blocks(Record{.prefix = "K2", .suffix = "AB", .op = "N2OPR"}.bytes()));
  // The file write pads through the file layer's field assignment, while bytes() pads by itself;
  // both must give the same record.
  EXPECT_EQ(k2ab().bytes(), Record({.prefix = "K2", .suffix = "AB", .op = "N2OPR"}).bytes());
}

TEST_F(BandLogOnDisk, LongerValuesAreCutToTheirFields) {
  BandLogRecord r;
  r.status = "XY";
  r.prefix = "KA2XX";
  r.suffix = "ABCDEFGH";
  r.exchange = "NNJXX";
  r.rst = "5999";
  r.mode = "PHX";
  r.date = "01-15-1985";
  r.time = "14:02:59";
  r.ninth = "NINTHFIELD";
  // The 15-character call is cut to 13 before the carriage return and line feed are added.
  // Assigned directly, it would fill the field and leave no room for them.
  r.operator_field = BandLogRecord::operator_field_of("VE3ABCDEFGHIJKL");
  write(1, r);
  const Record expected{.prefix = "KA2X",
                        .suffix = "ABCDEFG",
                        .exchange = "NNJX",
                        .rst = "599",
                        .mode = "PH",
                        .date = "01-15-19",
                        .time = "14:02",
                        .op = "VE3ABCDEFGHIJ",
                        .status = 'X',
                        .ninth = "NINTHF"};
  EXPECT_EQ(dir.read("HM20.DAT"), blocks(expected.bytes()));
}

TEST_F(BandLogOnDisk, RecordReadsBackWithEachFieldWholeAsStored) {
  dir.write("HM20.DAT", blocks(Record{.prefix = "W1", .suffix = "AW", .op = "K2XX"}.bytes()));
  const BandLogRecord r = read(1);
  EXPECT_EQ(r.status, " ");
  EXPECT_EQ(r.prefix, "W1  ");
  EXPECT_EQ(r.suffix, "AW     ");
  EXPECT_EQ(r.exchange, "NNJ ");
  EXPECT_EQ(r.rst, "599");
  EXPECT_EQ(r.mode, "PH");
  EXPECT_EQ(r.date, "01-15-85");
  EXPECT_EQ(r.time, "14:02");
  EXPECT_EQ(r.ninth, std::string(6, ' '));
  EXPECT_EQ(r.operator_field, "K2XX         \r\n");
  EXPECT_EQ(r.operator_call(), "K2XX         ");
  EXPECT_FALSE(r.is_end_of_log_marker());
  // Record 3 lies past the end of the 128-byte file: zero bytes.
  const BandLogRecord beyond = read(3);
  // Record 3 covers bytes 110 to 164: its status byte still falls in the fill of the last block,
  // its operator field, from byte 150, beyond the file's end.
  EXPECT_EQ(beyond.status, std::string(1, '\0'));
  EXPECT_EQ(beyond.operator_field, std::string(15, '\0'));
}

// The ninth field holds the rig's frequency in whole kHz when the logger
// read one, blanks otherwise; anything else is no frequency. A record cut
// inside the field by the end of its file reads on as zero bytes, which
// end the number; a zero byte before a digit or a blank is no frequency.
TEST(NinthField, HoldsAFrequencyInWholeKilohertzOrNone) {
  // Values with a zero byte are built with an explicit length, since a plain literal would end
  // there. Zero bytes are stripped before blanks: "3510" + blank + zero gives 3510, but "1402" +
  // zero + blank keeps its zero byte and gives nothing.
  const struct {
    std::string field;
    std::optional<long> khz;
  } cases[] = {
      {"14025 ", 14025},
      {"7000  ", 7000},
      {"999999", 999999},
      {"  3510", 3510},
      {"1     ", 1},
      {"      ", {}},
      {"", {}},
      {"0     ", {}},
      {"000000", {}},
      {"14 025", {}},
      {"14025.", {}},
      {"-14025", {}},
      {"XXXXXX", {}},
      {"1402\x19 ", {}},
      {std::string(6, '\0'), {}},
      {std::string("14025\0", 6), 14025},
      {std::string(" 7000\0", 6), 7000},
      {std::string("3510 \0", 6), 3510},
      {std::string("14\0 025", 6), {}},
      {std::string("1402\0 ", 6), {}},
      {std::string("\0 7000", 6), {}},
  };
  for (const auto& c : cases) {
    BandLogRecord r;
    r.ninth = c.field;
    EXPECT_EQ(r.frequency_khz(), c.khz) << '"' << c.field << '"';
    EXPECT_EQ(stored_frequency_khz(c.field), c.khz) << '"' << c.field << '"';
  }
}

TEST(EndOfLogMarker, OnlyTheStatusByteTellsTheMarker) {
  struct Case {
    std::string status;
    bool marker;
  } cases[] = {{std::string(1, kMarker), true}, {" ", false},    {"X", false},
               {std::string(1, '\0'), false},   {"\x1a", false}, {"", false}};
  for (const Case& c : cases) {
    BandLogRecord r = k2ab();
    r.status = c.status;
    // The message is valid for the empty status too: indexing a string at its size gives a zero
    // character.
    EXPECT_EQ(r.is_end_of_log_marker(), c.marker) << static_cast<int>(c.status[0]);
  }
  // The marker the commit writes after an entry: the entry with code 25 in
  // its status byte.
  EXPECT_EQ(k2ab().as_end_of_log_marker().bytes(),
            Record({.prefix = "K2", .suffix = "AB", .op = "N2OPR"}).marker().bytes());
  EXPECT_TRUE(k2ab().as_end_of_log_marker().is_end_of_log_marker());
  // Empty fields are stored as blanks here, unlike the marker of a new empty log, whose other 54
  // bytes are zero.
  EXPECT_EQ(BandLogRecord::blank_end_of_log_marker().bytes(), testing::kBlankMarkerRecord);
}

TEST_F(BandLogOnDisk, EmptyLogOfANewFileIsTheMarkerAnd127ZeroBytes) {
  open_band_log(files, kFile, "HM20.DAT");
  write_empty_log(files, kFile);
  files.close(kFile);
  EXPECT_EQ(dir.read("HM20.DAT"), kEmptyBandLog);
}

TEST_F(BandLogOnDisk, EmptyLogOfAFileWithEntriesRewritesOnlyRecordOne) {
  const std::string old = testing::band_log_of(
      {{.prefix = "K2", .suffix = "AB"}, {.prefix = "W1", .suffix = "AW"}, {.prefix = "N3"}});
  dir.write("HM20.DAT", old);
  open_band_log(files, kFile, "HM20.DAT");
  write_empty_log(files, kFile);
  files.close(kFile);
  // The later entries and their old marker keep their bytes from offset 55 on, but a load stops at
  // record 1.
  EXPECT_EQ(dir.read("HM20.DAT"), testing::kSetupMarkerRecord + old.substr(55));
}

TEST_F(BandLogOnDisk, EntriesUpToTheMarker) {
  const Record a{.prefix = "K2", .suffix = "AB"}, b{.prefix = "W1", .suffix = "AW"},
      c{.prefix = "N3", .suffix = "XYZ"};
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> entries;
  } cases[] = {
      {"marker in record 1", kEmptyBandLog, {}},
      {"three entries and their marker",
       testing::band_log_of({a, b, c}),
       {"1:K2  ", "2:W1  ", "3:N3  "}},
      // A delete leaves records behind the marker; they are never read.
      {"records behind the marker",
       testing::band_log({a.bytes(), b.marker().bytes(), c.bytes(), c.marker().bytes()}),
       {"1:K2  "}},
      {"a marker that is only its status byte", a.bytes() + kMarker, {"1:K2  "}},
      {"no marker: the end of the file ends the log", a.bytes() + b.bytes(), {"1:K2  ", "2:W1  "}},
      {"cut inside record 2", a.bytes() + b.bytes().substr(0, 3), {"1:K2  ", "2:W1"}},
      {"empty file", "", {}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    dir.write("HM20.DAT", t.bytes);
    std::vector<std::string> found = entries();
    // A record cut short reads on as zero bytes.
    for (std::string& e : found) e = e.substr(0, e.find('\0'));
    EXPECT_EQ(found, t.entries);
  }
}

TEST(TextLineRecord, CharactersGoToTheBytesOfTheirColumns) {
  const Record k2ab{.prefix = "K2", .suffix = "AB", .op = "N2OPR"};
  struct Case {
    const char* name;
    std::string line;
    std::string record;
  } cases[] = {
      {"a record read as a line", k2ab.text_line(), k2ab.bytes()},
      {"the first character becomes a blank status byte", "X" + k2ab.text_line().substr(1, 44),
       k2ab.bytes()},
      {"a short line", " VE3 XYZ", testing::record_of_text_line(" VE3 XYZ")},
      {"an empty line", "", testing::record_of_text_line("")},
      {"characters after the 53rd are dropped", " " + std::string(79, 'Q'),
       testing::record_of_text_line(" " + std::string(52, 'Q'))},
  };
  for (const Case& c : cases) {
    // Columns the line lacks give empty fields, which bytes() fills with blanks; the comparison
    // therefore covers all 55 bytes even for an empty line.
    EXPECT_EQ(BandLogRecord::from_text_line(c.line).bytes(), c.record) << c.name;
  }
}

}  // namespace
}  // namespace contest
