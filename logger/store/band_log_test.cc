#include "logger/store/band_log.h"

#include <gtest/gtest.h>

#include <string>

#include "console/testing/fakes.h"
#include "logger/logger.h"

namespace logger {
namespace {

std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// A 55-byte band log record as the commit writes it.
std::string record(char status, std::string prefix, std::string suffix, std::string exchange,
                   std::string rst = "599", std::string mode = "PH", std::string date = "01-15-85",
                   std::string time = "14:02", std::string op = "K2XX") {
  std::string r(1, status);
  r += pad(prefix, 4) + pad(suffix, 7) + pad(exchange, 4) + pad(rst, 3) + pad(mode, 2) +
       pad(date, 8) + pad(time, 5) + std::string(6, ' ') + pad(op, 13) + "\r\n";
  return r;
}

std::string marker() { return record('\x19', "", "", ""); }

// Pads file bytes with zero bytes to whole 128-byte blocks.
std::string blocks(std::string bytes) {
  bytes.resize((bytes.size() + 127) / 128 * 128, '\0');
  return bytes;
}

class BandLogLoad : public ::testing::Test {
 protected:
  // Opens `bytes` as the band log file as the start-up does and loads it.
  void load(const std::string& bytes, bool suffix_first = true) {
    tc.dir.write("HM20.DAT", bytes);
    lg.settings.dupe_sheet_kind = suffix_first ? 0 : 1;
    contest::open_band_log(tc.console.files, kBandLogFileNumber, "HM20.DAT");
    load_band_log(lg);
    tc.console.files.close(kBandLogFileNumber);
  }

  console::testing::TestConsole tc;
  Logger lg{tc.console};
};

TEST_F(BandLogLoad, MarkerInRecordOneLoadsNothing) {
  // The file contest_setup creates: code 25 and 127 zero bytes.
  load(blocks("\x19"));
  EXPECT_EQ(lg.log.last(), 0);
  EXPECT_EQ(lg.index.count(), 0);
  EXPECT_EQ(lg.worked.count(), 0);
  EXPECT_EQ(lg.con.screen.row_text(3), std::string(80, ' '));  // no display written
}

TEST_F(BandLogLoad, StopsAtTheMarkerAndNeverReadsAnOldMarkerBeyond) {
  lg.contact.rst = "579 ";
  std::string bytes;
  const char* calls[][3] = {
      {"K2", "AB", "NNJ"}, {"W1", "AW", "CT"},      {"ZZ1", "AA", "NNJ"},
      {"4X4", "AB", "DX"}, {"KA2", "A  /M", "ENY"},
  };
  for (auto& c : calls) bytes += record(' ', c[0], c[1], c[2]);
  bytes += record('\x19', "KA2", "A  /M", "ENY");  // the marker after entry 5
  bytes += record(' ', "N3", "XYZ", "EPA");        // records left behind by a delete
  bytes += record(' ', "N4", "XYZ", "GA");
  bytes += marker();  // the old marker, record 9
  load(blocks(bytes));

  ASSERT_EQ(lg.log.last(), 5);
  EXPECT_EQ(lg.log.line(1).text(), "  K2  AB      NNJ  599 PH 01-15-85 14:02");
  EXPECT_EQ(lg.log.line(5).text(), "  KA2 A  /M   ENY  599 PH 01-15-85 14:02");
  EXPECT_EQ(lg.index.count(), 5);
  // The current contact holds the last entry's fields whole, blanks
  // included; the RST value is left alone.
  EXPECT_EQ(lg.contact.prefix, "KA2 ");
  EXPECT_EQ(lg.contact.suffix, "A  /M  ");
  EXPECT_EQ(lg.contact.exchange, "ENY ");
  EXPECT_EQ(lg.contact.rst, "579 ");
  // Exchanges NNJ, CT, DX, ENY: four multipliers, the display on row 3.
  EXPECT_EQ(lg.worked.count(), 4);
  EXPECT_EQ(lg.worked.new_multiplier(3), 0);
  EXPECT_EQ(lg.con.screen.row_text(3).substr(0, 21), "SECTIONS WORKED:   4 ");
  // Every loaded entry can be found again.
  for (int e = 1; e <= 5; ++e) {
    const SearchResult r =
        lg.index.search(lg.log.line(e).prefix(), lg.log.line(e).suffix(), lg.log, true);
    ASSERT_NE(r.match, 0) << e;
    EXPECT_EQ(lg.index.entry_at(r.match), e);
  }
}

TEST_F(BandLogLoad, MultiplierTableFromTheValuesABAC) {
  load(blocks(record(' ', "K2", "AB", "A") + record(' ', "W1", "AW", "B") +
              record(' ', "N2", "AA", "A") + record(' ', "K3", "ZZ", "C") + marker()));
  ASSERT_EQ(lg.worked.count(), 3);
  EXPECT_EQ(lg.worked.value(1), "A   ");
  EXPECT_EQ(lg.worked.value(2), "B   ");
  EXPECT_EQ(lg.worked.value(3), "C   ");
  const int numbers[] = {1, 2, 0, 3};
  for (int e = 1; e <= 4; ++e) EXPECT_EQ(lg.worked.new_multiplier(e), numbers[e - 1]) << e;
}

// Regression: a band log file without its end-of-log marker loaded as 2000
// entries. Records past the end of the file read as zero bytes, whose
// status byte is no marker, so an empty file, a file cut inside a record
// and three records without a marker all filled the panel with entries up
// to 2000 and refused the first contact with LOG FULL. Now the log ends
// with the last record whose status byte lies inside the file.
TEST(BandLogWithoutMarker, EndsWithTheLastRecordTheFileBegins) {
  const std::string k2ab = record(' ', "K2", "AB", "NNJ"), w1aw = record(' ', "W1", "AW", "CT"),
                    n2aa = record(' ', "N2", "AA", "NNJ");
  const std::string many = [&] {
    std::string b;
    for (int i = 0; i < 2001; ++i) b += k2ab;
    return b;
  }();
  struct Case {
    const char* name;
    std::string bytes;
    int entries;
  } cases[] = {
      {"empty file", "", 0},
      {"one record whole", k2ab, 1},
      {"three records", k2ab + w1aw + n2aa, 3},
      {"cut inside record 1", k2ab.substr(0, 20), 1},
      {"cut after the status byte of record 2", k2ab + w1aw.substr(0, 1), 2},
      {"cut inside record 3", k2ab + w1aw + n2aa.substr(0, 54), 3},
      // 256 bytes: the zero filler holds the status bytes of records 4 and 5.
      {"three records in whole blocks", blocks(k2ab + w1aw + n2aa), 5},
      {"2001 records", many, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console::testing::TestConsole tc;
    Logger lg(tc.console);
    lg.contact.exchange = "OLD ";
    tc.dir.write("HM20.DAT", c.bytes);
    contest::open_band_log(tc.console.files, kBandLogFileNumber, "HM20.DAT");
    load_band_log(lg);
    tc.console.files.close(kBandLogFileNumber);
    EXPECT_EQ(lg.log.last(), c.entries);
    EXPECT_EQ(lg.index.count(), c.entries);
    if (c.entries == 0) {
      EXPECT_EQ(lg.worked.count(), 0);
      EXPECT_EQ(lg.contact.exchange, "OLD ");
      EXPECT_EQ(tc.console.screen.row_text(3), std::string(80, ' '));
    }
    // Loading writes nothing.
    EXPECT_EQ(tc.dir.read("HM20.DAT"), c.bytes);
  }
}

TEST_F(BandLogLoad, RecordCutByTheEndOfTheFileReadsOnAsZeroBytes) {
  // 20 bytes: the first record up to the first character of its mode.
  load(record(' ', "K2", "AB", "NNJ").substr(0, 20));
  ASSERT_EQ(lg.log.last(), 1);
  EXPECT_EQ(lg.log.line(1).text(), std::string("  K2  AB      NNJ  599 P") + '\0' + " " +
                                       std::string(8, '\0') + " " + std::string(5, '\0'));
  EXPECT_EQ(lg.contact.exchange, "NNJ ");
}

TEST_F(BandLogLoad, ZeroFillerInsideTheFileCountsAsEntries) {
  // One record in a whole block: records 2 (bytes 55-109) and 3 (bytes
  // 110-127 and past the end) begin inside the file, in its zero filler.
  load(blocks(record(' ', "K2", "AB", "NNJ")));
  ASSERT_EQ(lg.log.last(), 3);
  const std::string zero_line = std::string("  ") + std::string(11, '\0') + " " +
                                std::string(4, '\0') + " " + std::string(3, '\0') + " " +
                                std::string(2, '\0') + " " + std::string(8, '\0') + " " +
                                std::string(5, '\0');
  EXPECT_EQ(lg.log.line(2).text(), zero_line);
  EXPECT_EQ(lg.log.line(3).text(), zero_line);
  // NNJ and the all-zero exchange.
  EXPECT_EQ(lg.worked.count(), 2);
  EXPECT_EQ(lg.contact.exchange, std::string(4, '\0'));
}

TEST_F(BandLogLoad, AnyStatusByteButCode25MakesAnEntry) {
  load(blocks(record(' ', "K2", "AB", "NNJ") + record('X', "W1", "AW", "CT") +
              record('\0', "N2", "AA", "NNJ") + record('\xFF', "K3", "ZZ", "DX") +
              record('\x1A', "K4", "ZZ", "DX") + marker()));
  EXPECT_EQ(lg.log.last(), 5);
  EXPECT_EQ(lg.log.line(4).text(), "  K3  ZZ      DX   599 PH 01-15-85 14:02");
}

TEST_F(BandLogLoad, ShortFileEndingInsideTheMarkerRecord) {
  // Two entries and only the status byte of the marker record.
  load(record(' ', "K2", "AB", "NNJ") + record(' ', "W1", "AW", "CT") + "\x19");
  EXPECT_EQ(lg.log.last(), 2);
  EXPECT_EQ(lg.contact.suffix, "AW     ");
}

}  // namespace
}  // namespace logger
