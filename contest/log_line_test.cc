/*
 * Pins the column layout of LogLine in both directions: record to line, line to its parts, and
 * edited line back to record. Lines of 40 characters, shorter ones and longer ones are covered,
 * and the last test takes the free function call_display_form on its own. The expected strings
 * spell out their blanks, since padding is part of the values compared.
 */
#include "contest/log_line.h"

#include <gtest/gtest.h>

#include <string>

#include "console/disk.h"
#include "console/files.h"
#include "console/testing/fakes.h"
#include "contest/band_log_file.h"
#include "contest/testing/file_bytes.h"

namespace contest {
namespace {

using testing::Record;

// The example of the layout: K2AB worked with RST 599 and exchange NNJ in
// phone on 01-15-85 at 14:02.
const std::string kK2abLine = "  K2  AB      NNJ  599 PH 01-15-85 14:02";

TEST(LogLine, FixedColumnsFromTheRecordAsTheFileHoldsIt) {
  console::testing::TempDir dir;
  console::PosixDisk disk(dir.path());
  console::Files files(disk);
  dir.write("HM20.DAT",
            testing::blocks(Record{.prefix = "K2", .suffix = "AB", .op = "K2XX"}.bytes()));
  const LogLine line =
      LogLine::of(BandLogFile(files, "HM20.DAT", BandLogFile::Mode::kRead).read(1));
  EXPECT_EQ(line.text(), kK2abLine);
  ASSERT_EQ(line.text().size(), LogLine::kLength);

  // A record as the commit fills it, before it is written: the same line.
  BandLogRecord r;
  // The fields are set without padding here, so of() has to widen "K2" to the four columns of the
  // prefix by itself.
  r.prefix = "K2";
  r.suffix = "AB";
  r.exchange = "NNJ";
  r.rst = "599";
  r.mode = "PH";
  r.date = "01-15-85";
  r.time = "14:02";
  EXPECT_EQ(LogLine::of(r).text(), kK2abLine);
}

TEST(LogLine, EveryPartAtItsColumns) {
  const LogLine line(Record{.prefix = "KA2",
                            .suffix = "A  /M",
                            .exchange = "ENY",
                            .rst = "57",
                            .mode = "CW",
                            .date = "12-31-85",
                            .time = "23:59"}
                         .log_line());
  EXPECT_EQ(line.prefix(), "KA2 ");
  EXPECT_EQ(line.suffix(), "A  /M  ");
  EXPECT_EQ(line.key_suffix(), "A  ");
  // The key stops at column 9, so the /M further right is not part of it.
  EXPECT_EQ(line.call_key(), "KA2 A  ");
  EXPECT_EQ(line.exchange(), "ENY ");
  EXPECT_EQ(line.rst(), "57 ");
  EXPECT_EQ(line.mode(), "CW");
  EXPECT_EQ(line.date(), "12-31-85");
  EXPECT_EQ(line.time(), "23:59");
  EXPECT_EQ(line.when(), " 12-31-85 23:59");
  EXPECT_EQ(line.call_display_form(), "KA2A  /M   ");
}

// An edited line may be of any length: each part holds what the line has
// of its columns.
TEST(LogLine, PartsOfAnEditedLineShorterOrLongerThan40) {
  // 16 characters: the exchange columns 15-18 hold just CT, unpadded, and the parts that begin at
  // column 20 or later are empty.
  const LogLine short_line("  W1  AWX     CT");
  EXPECT_EQ(short_line.prefix(), "W1  ");
  EXPECT_EQ(short_line.suffix(), "AWX    ");
  EXPECT_EQ(short_line.exchange(), "CT");
  EXPECT_EQ(short_line.rst(), "");
  EXPECT_EQ(short_line.time(), "");
  EXPECT_EQ(LogLine("  K2").call_key(), "K2");
  EXPECT_EQ(LogLine("").prefix(), "");
  const LogLine long_line(kK2abLine + "XYZ");
  EXPECT_EQ(long_line.time(), "14:02");
  EXPECT_EQ(long_line.when(), " 01-15-85 14:02");
}

TEST(LogLine, EditedLineGoesBackIntoFieldsTwoToEight) {
  BandLogRecord r;
  r.status = " ";
  r.ninth = "NINTH ";
  r.operator_field = BandLogRecord::operator_field_of("N2OPR");
  // 42 characters. The H in column 14, where a built line has a blank, and the XX after column 40
  // belong to no field and are dropped.
  LogLine("  VE3 ABCDEFGHWNY  57  CW 02-20-85 23:59XX").set_record_fields(r);
  EXPECT_EQ(r.prefix, "VE3 ");
  EXPECT_EQ(r.suffix, "ABCDEFG");
  EXPECT_EQ(r.exchange, "WNY ");
  EXPECT_EQ(r.rst, "57 ");
  EXPECT_EQ(r.mode, "CW");
  EXPECT_EQ(r.date, "02-20-85");
  EXPECT_EQ(r.time, "23:59");
  // The other fields stay.
  EXPECT_EQ(r.ninth, "NINTH ");
  EXPECT_EQ(r.operator_call(), "N2OPR        ");
}

TEST(CallDisplayForm, PrefixWithoutTrailingBlanksThenSuffixPaddedTo11) {
  struct Case {
    const char *prefix, *suffix, *form;
  } cases[] = {
      {"K2  ", "AB ", "K2AB       "},
      {"KA2 ", "A  /M  ", "KA2A  /M   "},
      {"4X4 ", "AB ", "4X4AB      "},
      {"3DA0", "XX ", "3DA0XX     "},
      {"3DA0", "ABCD/QR", "3DA0ABCD/QR"},
      {"    ", "AB ", "AB         "},
      {"", "", "           "},
  };
  // 3DA0 with ABCD/QR fills the 11 characters exactly (4 + 7). An all-blank prefix vanishes
  // entirely, while blanks inside a suffix, as between A and /M, stay.
  for (const Case& c : cases) {
    EXPECT_EQ(call_display_form(c.prefix, c.suffix), c.form) << c.prefix << "|" << c.suffix;
  }
}

}  // namespace
}  // namespace contest
