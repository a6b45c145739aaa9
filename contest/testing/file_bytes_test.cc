// The builders of the contest files' bytes, checked against the examples
// and the tables of the file layouts byte by byte: every other test trusts
// them.
#include "contest/testing/file_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace contest::testing {
namespace {

TEST(FileBytes, ContestFileOfTheExample) {
  // TEST CONTEST, kind 1, code 5, SECT, NAME, QTH and the bands 20, 15, 10.
  const std::string b = ContestFile{.exchange_code = 5, .bands = {"20", "15", "10"}}.bytes();
  ASSERT_EQ(b.size(), 128u);
  EXPECT_EQ(b.substr(0, 14), "TEST CONTEST\r\n");
  EXPECT_EQ(b.substr(14, 5), " 1 \r\n");
  EXPECT_EQ(b.substr(19, 5), " 5 \r\n");
  EXPECT_EQ(b.substr(24, 6), "SECT\r\n");
  EXPECT_EQ(b.substr(30, 6), "NAME\r\n");
  EXPECT_EQ(b.substr(36, 5), "QTH\r\n");
  EXPECT_EQ(b.substr(41, 4), "20\r\n");
  EXPECT_EQ(b.substr(45, 4), "15\r\n");
  EXPECT_EQ(b.substr(49, 4), "10\r\n");
  EXPECT_EQ(b[53], '\x1a');
  EXPECT_EQ(b.substr(54), std::string(74, '\0'));
  EXPECT_EQ(number_line(-1), "-1 ");
  EXPECT_EQ(number_line(32), " 32 ");
  // More than a block of content takes the next block whole.
  EXPECT_EQ(text_file({std::string(127, 'D')}).size(), 256u);
  EXPECT_EQ(text_file({}), std::string(1, '\x1a') + std::string(127, '\0'));
}

TEST(FileBytes, RecordFieldsAtTheirOffsets) {
  const std::string r = Record{.prefix = "KA2",
                               .suffix = "ABCDEFGH",  // cut to 7
                               .exchange = "ENY",
                               .rst = "57",
                               .mode = "CW",
                               .date = "12-31-85",
                               .time = "23:59",
                               .op = "VE3ABCDEFGHIJKL"}  // cut to 13
                            .bytes();
  ASSERT_EQ(r.size(), 55u);
  EXPECT_EQ(r.substr(0, 1), " ");
  EXPECT_EQ(r.substr(kPrefixOffset, 4), "KA2 ");
  EXPECT_EQ(r.substr(kSuffixOffset, 7), "ABCDEFG");
  EXPECT_EQ(r.substr(kExchangeOffset, 4), "ENY ");
  EXPECT_EQ(r.substr(kRstOffset, 3), "57 ");
  EXPECT_EQ(r.substr(19, 2), "CW");
  EXPECT_EQ(r.substr(21, 8), "12-31-85");
  EXPECT_EQ(r.substr(29, 5), "23:59");
  EXPECT_EQ(r.substr(34, 6), std::string(6, ' '));
  EXPECT_EQ(r.substr(40, 13), "VE3ABCDEFGHIJ");
  EXPECT_EQ(r.substr(53), "\r\n");
  EXPECT_EQ(record_of_bytes(r).bytes(), r);
  EXPECT_EQ(record_of_bytes(r).suffix, "ABCDEFG");
  EXPECT_EQ(record_of_bytes(r).op, "VE3ABCDEFGHIJ");
  EXPECT_EQ(Record{}.marker().bytes()[0], '\x19');
  EXPECT_EQ(Record{}.marker().bytes().substr(1), Record{}.bytes().substr(1));
}

TEST(FileBytes, LogLineOfTheExample) {
  // K2AB, RST 599, exchange NNJ, phone, 01-15-85 14:02: two blanks, K2 and
  // two blanks, AB and five blanks, a blank, NNJ and a blank, a blank, 599,
  // a blank, PH, a blank, 01-15-85, a blank, 14:02.
  const Record k2ab{.prefix = "K2", .suffix = "AB"};
  const std::string line = "  K2  AB      NNJ  599 PH 01-15-85 14:02";
  EXPECT_EQ(k2ab.log_line(), line);
  EXPECT_EQ(log_line_of_bytes(k2ab.bytes()), line);
  // Past the end of the bytes: zero bytes.
  EXPECT_EQ(log_line_of_bytes(k2ab.bytes().substr(0, 20)), std::string("  K2  AB      NNJ  599 P") +
                                                               '\0' + " " + std::string(8, '\0') +
                                                               " " + std::string(5, '\0'));
}

TEST(FileBytes, BandLogFiles) {
  EXPECT_EQ(kEmptyBandLog, '\x19' + std::string(127, '\0'));
  EXPECT_EQ(kBlankMarkerRecord, '\x19' + std::string(54, ' '));
  const Record a{.prefix = "K2", .suffix = "AB"}, b{.prefix = "W1", .suffix = "AW"};
  const std::string file = band_log_of({a, b});
  EXPECT_EQ(file, a.bytes() + b.bytes() + b.marker().bytes() + std::string(256 - 165, '\0'));
  EXPECT_EQ(record_at(file, 2), b.bytes());
  EXPECT_EQ(record_at(file, 5), std::string(256 - 220, '\0'));
  EXPECT_EQ(record_at(file, 6), "");
  EXPECT_EQ(entry_records(file), (std::vector<std::string>{a.bytes(), b.bytes()}));
}

}  // namespace
}  // namespace contest::testing
