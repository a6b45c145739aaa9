#include "logger/band/band.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "logger/testing/band_fixture.h"

namespace logger {
namespace {

using contest::testing::blocks;
using contest::testing::kEmptyBandLog;
using contest::testing::kMarker;
using testing::record;

std::string marker() { return record(kMarker, "", "", ""); }

class BandLogLoad : public ::testing::Test {
 protected:
  // Writes `bytes` as the band log file of band 20 and loads it as the
  // start-up does.
  void load(const std::string& bytes, bool suffix_first = true) {
    tc.dir.write("HM20.DAT", bytes);
    band.take("HM20.DAT", "TEST CONTEST");
    last = band.load(suffix_first, [this](int count) { new_multipliers.push_back(count); });
  }

  console::testing::TestConsole tc;
  Band band{tc.console.files};
  std::optional<contest::BandLogRecord> last;  // as the load returned it
  std::vector<int> new_multipliers;            // the counts it reported
};

TEST_F(BandLogLoad, MarkerInRecordOneLoadsNothing) {
  // The file contest_setup creates: code 25 and 127 zero bytes.
  load(kEmptyBandLog);
  EXPECT_EQ(band.last(), 0);
  EXPECT_EQ(band.index().count(), 0);
  EXPECT_EQ(band.worked().count(), 0);
  EXPECT_FALSE(last.has_value());
  EXPECT_TRUE(new_multipliers.empty());  // no display written
}

TEST_F(BandLogLoad, StopsAtTheMarkerAndNeverReadsAnOldMarkerBeyond) {
  std::string bytes;
  const char* calls[][3] = {
      {"K2", "AB", "NNJ"}, {"W1", "AW", "CT"},      {"ZZ1", "AA", "NNJ"},
      {"4X4", "AB", "DX"}, {"KA2", "A  /M", "ENY"},
  };
  for (auto& c : calls) bytes += record(' ', c[0], c[1], c[2]);
  bytes += record(kMarker, "KA2", "A  /M", "ENY");  // the marker after entry 5
  bytes += record(' ', "N3", "XYZ", "EPA");         // records left behind by a delete
  bytes += record(' ', "N4", "XYZ", "GA");
  bytes += marker();  // the old marker, record 9
  load(blocks(bytes));

  ASSERT_EQ(band.last(), 5);
  EXPECT_EQ(band.log().line(1).text(), "  K2  AB      NNJ  599 PH 01-15-85 14:02");
  EXPECT_EQ(band.log().line(5).text(), "  KA2 A  /M   ENY  599 PH 01-15-85 14:02");
  EXPECT_EQ(band.index().count(), 5);
  // The last entry's fields whole, blanks included, for the current
  // contact.
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->prefix, "KA2 ");
  EXPECT_EQ(last->suffix, "A  /M  ");
  EXPECT_EQ(last->exchange, "ENY ");
  // Exchanges NNJ, CT, DX, ENY: four multipliers, each new one reported
  // for the display on row 3.
  EXPECT_EQ(band.worked().count(), 4);
  EXPECT_EQ(band.worked().new_multiplier(3), 0);
  EXPECT_EQ(new_multipliers, (std::vector<int>{1, 2, 3, 4}));
  // Every loaded entry can be found again.
  for (int e = 1; e <= 5; ++e) {
    const SearchResult r = band.index().search(band.log().line(e).prefix(),
                                               band.log().line(e).suffix(), band.log(), true);
    ASSERT_NE(r.match, 0) << e;
    EXPECT_EQ(band.index().entry_at(r.match), e);
    EXPECT_EQ(band.entry_with_call_key(band.log().line(e).prefix(), band.log().line(e).suffix()),
              e);
  }
}

TEST_F(BandLogLoad, MultiplierTableFromTheValuesABAC) {
  load(blocks(record(' ', "K2", "AB", "A") + record(' ', "W1", "AW", "B") +
              record(' ', "N2", "AA", "A") + record(' ', "K3", "ZZ", "C") + marker()));
  ASSERT_EQ(band.worked().count(), 3);
  EXPECT_EQ(band.worked().value(1), "A   ");
  EXPECT_EQ(band.worked().value(2), "B   ");
  EXPECT_EQ(band.worked().value(3), "C   ");
  const int numbers[] = {1, 2, 0, 3};
  for (int e = 1; e <= 4; ++e) EXPECT_EQ(band.worked().new_multiplier(e), numbers[e - 1]) << e;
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
    Band band(tc.console.files);
    tc.dir.write("HM20.DAT", c.bytes);
    band.take("HM20.DAT", "TEST CONTEST");
    bool new_multiplier = false;
    const std::optional<contest::BandLogRecord> last =
        band.load(true, [&](int) { new_multiplier = true; });
    EXPECT_EQ(band.last(), c.entries);
    EXPECT_EQ(band.index().count(), c.entries);
    EXPECT_EQ(last.has_value(), c.entries > 0);
    if (c.entries == 0) {
      EXPECT_EQ(band.worked().count(), 0);
      EXPECT_FALSE(new_multiplier);
    }
    // Loading writes nothing.
    EXPECT_EQ(tc.dir.read("HM20.DAT"), c.bytes);
  }
}

TEST_F(BandLogLoad, RecordCutByTheEndOfTheFileReadsOnAsZeroBytes) {
  // 20 bytes: the first record up to the first character of its mode.
  const std::string cut = record(' ', "K2", "AB", "NNJ").substr(0, 20);
  load(cut);
  ASSERT_EQ(band.last(), 1);
  // The mode's second byte, the date and the time read as zero bytes.
  EXPECT_EQ(band.log().line(1).text(), contest::testing::log_line_of_bytes(cut));
  EXPECT_EQ(last->exchange, "NNJ ");
}

TEST_F(BandLogLoad, ZeroFillerInsideTheFileCountsAsEntries) {
  // One record in a whole block: records 2 (bytes 55-109) and 3 (bytes
  // 110-127 and past the end) begin inside the file, in its zero filler.
  load(blocks(record(' ', "K2", "AB", "NNJ")));
  ASSERT_EQ(band.last(), 3);
  const std::string zero_line = contest::testing::log_line_of_bytes("");
  EXPECT_EQ(band.log().line(2).text(), zero_line);
  EXPECT_EQ(band.log().line(3).text(), zero_line);
  // NNJ and the all-zero exchange.
  EXPECT_EQ(band.worked().count(), 2);
  EXPECT_EQ(last->exchange, std::string(4, '\0'));
}

TEST_F(BandLogLoad, AnyStatusByteButCode25MakesAnEntry) {
  load(blocks(record(' ', "K2", "AB", "NNJ") + record('X', "W1", "AW", "CT") +
              record('\0', "N2", "AA", "NNJ") + record('\xFF', "K3", "ZZ", "DX") +
              record('\x1A', "K4", "ZZ", "DX") + marker()));
  EXPECT_EQ(band.last(), 5);
  EXPECT_EQ(band.log().line(4).text(), "  K3  ZZ      DX   599 PH 01-15-85 14:02");
}

// The take opens the band log file once and the load reads it through that
// open, in one read: not an open to check that it exists and another to
// load it, nor a read per record.
TEST_F(BandLogLoad, TakeAndLoadOpenTheFileOnceAndReadItOnce) {
  std::string bytes;
  for (int i = 0; i < 2000; ++i) bytes += record(' ', "K2", "AB", "NNJ");
  const std::size_t before = tc.disk.calls().size();
  load(blocks(bytes + marker()));
  ASSERT_EQ(band.last(), 2000);
  const std::vector<std::string> calls(tc.disk.calls().begin() + static_cast<long>(before),
                                       tc.disk.calls().end());
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "open HM20.DAT"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "read HM20.DAT"), 1);
  EXPECT_EQ(tc.disk.open_files(), 1);  // the lock alone
}

TEST_F(BandLogLoad, ShortFileEndingInsideTheMarkerRecord) {
  // Two entries and only the status byte of the marker record.
  load(record(' ', "K2", "AB", "NNJ") + record(' ', "W1", "AW", "CT") + kMarker);
  EXPECT_EQ(band.last(), 2);
  EXPECT_EQ(last->suffix, "AW     ");
}

}  // namespace
}  // namespace logger
