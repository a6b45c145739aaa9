#include "logger/commands/commit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "console/errors.h"
#include "console/testing/program_end.h"
#include "logger/logger.h"
#include "logger/start_up.h"
#include "logger/testing/band_fixture.h"

namespace logger {
namespace {

using console::kBlinkingNormalVideo;
using console::kNormalVideo;
using testing::attrs;
using testing::band_log;
using testing::BandFixture;
using testing::Record;
using testing::row80;

const Record kK2ab{.prefix = "K2", .suffix = "AB"};

TEST(Commit, FirstContactRecordMarkerLogLinePanelAndMultiplier) {
  BandFixture f;
  f.keys("K2AB 599 NNJ\r");

  // Record 1 the entry, record 2 the marker with a copy of its fields, the
  // block filled with zeros.
  EXPECT_EQ(f.band(), band_log({kK2ab.bytes(), kK2ab.marker().bytes()}));
  const Record entry{.prefix = "K2",
                     .suffix = "AB",
                     .exchange = "NNJ",
                     .rst = "599",
                     .mode = "PH",
                     .date = "01-15-85",
                     .time = "14:02",
                     .op = ""};
  EXPECT_EQ(f.record(1), entry.bytes());
  EXPECT_EQ(f.lg.band.last(), 1);
  EXPECT_EQ(f.lg.band.log().line(1).text(), "  K2  AB      NNJ  599 PH 01-15-85 14:02");
  EXPECT_EQ(f.row(14), row80(" 1  K2  AB      NNJ  599 PH 01-15-85 14:02"));
  EXPECT_EQ(f.screen().row_attributes(14), attrs(kNormalVideo, 80));
  for (int r = 4; r <= 13; ++r) EXPECT_EQ(f.row(r), row80("")) << "row " << r;
  EXPECT_EQ(f.row(3), row80("SECTIONS WORKED:   1"));
  EXPECT_EQ(f.lg.band.worked().new_multiplier(1), 1);
  // Filed in the index: the same call is a dupe of entry 1.
  EXPECT_EQ(f.lg.band.index().count(), 1);
  EXPECT_FALSE(f.lg.entry.commit_request);
  EXPECT_FALSE(f.tc.console.files.is_open(1));
  f.keys("k2ab ");
  EXPECT_EQ(f.text_at(18, 1, 39), "DUPE DUPE AT  01-15-85 14:02 ( 1)      ");
  EXPECT_EQ(f.attributes_at(18, 1, 40), attrs(kBlinkingNormalVideo, 40));
}

// Regression: at midnight the commit took the date and the time from two
// readings of the clock, and the rounding of the time to the second carried
// past 23:59:59 without moving the date: a contact at 23:59:59.7 was stored
// with that day's date and the time 00:00, 24 hours early. Both now come
// from one reading, and the carry moves the date.
TEST(Commit, ContactInTheLastHalfSecondOfADay) {
  struct Case {
    const char* name;
    std::vector<console::DateTime> readings;  // the first, then later ones
    const char* date;
    const char* time;
  } cases[] = {
      {"23:59:59.70", {{1985, 1, 15, 23, 59, 59, 70}}, "01-16-85", "00:00"},
      {"23:59:59.49", {{1985, 1, 15, 23, 59, 59, 49}}, "01-15-85", "23:59"},
      {"new year", {{1985, 12, 31, 23, 59, 59, 50}}, "01-01-86", "00:00"},
      {"leap day", {{1988, 2, 28, 23, 59, 59, 99}}, "02-29-88", "00:00"},
      // Midnight passes between two readings: the stamp is the first one.
      {"midnight between readings",
       {{1985, 1, 15, 23, 59, 59, 40}, {1985, 1, 16, 0, 0, 0, 40}},
       "01-15-85",
       "23:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BandFixture f;
    f.tc.clock.set(c.readings[0]);
    for (std::size_t i = 1; i < c.readings.size(); ++i) f.tc.clock.then(c.readings[i]);
    f.keys("K2AB 599 NNJ\r");
    Record logged = kK2ab;
    logged.date = c.date;
    logged.time = c.time;
    EXPECT_EQ(f.band(), band_log({logged.bytes(), logged.marker().bytes()}));
    EXPECT_EQ(f.row(14), row80(" 1" + logged.log_line()));
  }
}

TEST(Commit, RecordsBeyondTheNewMarkerAreUntouched) {
  // Entry 1, the marker in record 2 and two old records behind it, as a
  // delete leaves them.
  BandFixture f;
  const Record w1aw{.prefix = "W1", .suffix = "AW"};
  const Record old{.prefix = "N2", .suffix = "XX", .status = testing::kMarker};
  f.load_band({w1aw});
  f.tc.dir.write("HM20.DAT", band_log({w1aw.bytes(), w1aw.marker().bytes(), old.bytes(),
                                       Record{.prefix = "K9", .suffix = "ZZ"}.bytes()}));
  f.keys("K2AB 599 NNJ\r");
  EXPECT_EQ(f.band(), band_log({w1aw.bytes(), kK2ab.bytes(), kK2ab.marker().bytes(),
                                Record{.prefix = "K9", .suffix = "ZZ"}.bytes()}));
}

// The ninth field holds the rig's frequency as the main loop hands it on
// (whole kHz, six characters), blanks with no rig; the marker after the
// entry is its copy, as ever.
TEST(Commit, TheNinthFieldHoldsTheFrequencyGiven) {
  for (const char* ninth : {"14025 ", "7000  ", "144300", ""}) {
    SCOPED_TRACE(ninth);
    BandFixture f;
    f.keys("K2AB 599 NNJ ");
    f.lg.band.reopen_for_commit();
    commit(f.lg.settings, f.lg.modes, f.tc.console.clock, f.lg.band, f.lg.entry.contact,
           f.lg.screen, ninth);
    Record entry = kK2ab;
    entry.ninth = ninth;
    EXPECT_EQ(f.band(), band_log({entry.bytes(), entry.marker().bytes()}));
    EXPECT_EQ(f.row(14), row80(" 1  K2  AB      NNJ  599 PH 01-15-85 14:02"));
  }
}

TEST(Commit, EnterWithNoNewWordLogsTheSameContactAgain) {
  BandFixture f;
  f.keys("K2AB 599 NNJ\r");
  f.tc.clock.set({1985, 1, 15, 14, 7, 0, 0});
  f.keys("\r");
  Record again = kK2ab;
  again.time = "14:07";
  EXPECT_EQ(f.band(), band_log({kK2ab.bytes(), again.bytes(), again.marker().bytes()}));
  EXPECT_EQ(f.row(13), row80(" 1  K2  AB      NNJ  599 PH 01-15-85 14:02"));
  EXPECT_EQ(f.row(14), row80(" 2  K2  AB      NNJ  599 PH 01-15-85 14:07"));
  // The exchange was worked already: no new multiplier.
  EXPECT_EQ(f.lg.band.worked().count(), 1);
  EXPECT_EQ(f.lg.band.worked().new_multiplier(2), 0);
  EXPECT_EQ(f.lg.band.index().count(), 2);
}

TEST(Commit, EnterRightAfterStartUpLogsTheLastLoadedCallAndExchange) {
  BandFixture f;
  Record loaded{.prefix = "W1", .suffix = "AW", .exchange = "CT", .rst = "579", .op = "K2XX"};
  f.tc.dir.write("HM20.DAT", band_log({loaded.bytes(), loaded.marker().bytes()}));
  f.tc.keys.type("20\r");
  start_up(f.lg);
  f.tc.clock.set({1986, 12, 3, 9, 5, 0, 0});
  f.keys("\r");
  // The RST value was never typed since the program started: blanks.
  Record logged{.prefix = "W1",
                .suffix = "AW",
                .exchange = "CT",
                .rst = "",
                .date = "12-03-86",
                .time = "09:05"};
  EXPECT_EQ(f.band(), band_log({loaded.bytes(), logged.bytes(), logged.marker().bytes()}));
  EXPECT_EQ(f.row(13), row80(" 1  W1  AW      CT   579 PH 01-15-85 14:02"));
  EXPECT_EQ(f.row(14), row80(" 2  W1  AW      CT       PH 12-03-86 09:05"));
}

TEST(Commit, WpxPrefixExchangeIsThePrefixOfTheCallTypedLast) {
  BandFixture f;
  f.write_contest(testing::kDescription, 32);
  f.keys("599 W1AW 599 K2AB\r");
  Record wpx{.prefix = "K2", .suffix = "AB", .exchange = "K2"};
  EXPECT_EQ(f.record(1), wpx.bytes());
  EXPECT_EQ(f.lg.entry.contact.exchange, "K2  ");
  // The call typed last was looked up right before it was logged.
  EXPECT_EQ(f.text_at(17, 10, 11), "K2AB       ");
  EXPECT_EQ(f.text_at(18, 1, 40), std::string(" NO MATCH  NO MATCH   NO MATCH          "));
  EXPECT_EQ(f.row(3), row80("SECTIONS WORKED:   1"));
}

TEST(Commit, ManualTimeIsCarriedOverTwoContacts) {
  BandFixture f;
  f.keys("\x1bT1405 K2AB 599 NNJ\r");
  f.tc.clock.set({1985, 1, 15, 15, 30, 0, 0});
  f.keys("W1AW\r");
  Record first = kK2ab, second{.prefix = "W1", .suffix = "AW"};
  first.time = second.time = "14:05";
  EXPECT_EQ(f.band(), band_log({first.bytes(), second.bytes(), second.marker().bytes()}));
  // Back to AUTO: the clock again.
  f.keys("\x1bT\r");
  const Record third{.prefix = "W1", .suffix = "AW", .time = "15:30"};
  EXPECT_EQ(f.record(3), third.bytes());
}

TEST(Commit, OperatorFieldCutOrPaddedToThirteenThenCrLf) {
  struct Case {
    const char* typed;  // after ESC O, ended by a blank
    std::string field;
  } cases[] = {
      {"", std::string(13, ' ')},
      {"k2xx", "K2XX         "},
      {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    BandFixture f;
    f.keys(std::string("\x1bO") + c.typed + " K2AB 599 NNJ\r");
    const Record logged{.prefix = "K2", .suffix = "AB", .op = c.field};
    EXPECT_EQ(f.record(1), logged.bytes());
    EXPECT_EQ(f.record(2), logged.marker().bytes());
  }
}

TEST(Commit, ChangedContestFileRestartsWithNothingWritten) {
  // Enter, delete, undo and edit all write through the re-open check.
  for (const char* keys : {"K2AB\r",
                           "\x1b"
                           "E",
                           "\x1bU",
                           "\x1b"
                           "F1\r\r"}) {
    SCOPED_TRACE(keys);
    BandFixture f;
    f.load_band({kK2ab});
    const std::string before = f.band();
    f.write_contest("ANOTHER CONTEST", 1);
    EXPECT_THROW(f.keys(keys), Restart);
    EXPECT_EQ(f.band(), before);
    EXPECT_FALSE(f.lg.entry.commit_request);
    EXPECT_EQ(f.lg.band.last(), 1);
    EXPECT_FALSE(f.tc.console.files.is_open(1));
  }
}

TEST(Commit, TheMarkerReachesTheDiskBeforeTheEntry) {
  // A failure of the second write (a crash or power cut at that moment)
  // must leave a log that still ends in a marker: here the old one in
  // record 1, so the band loads empty instead of 2000 zero-byte entries.
  BandFixture f;
  f.tc.disk.fail_write(2, EIO);
  EXPECT_EQ(console::testing::error_of([&] { f.keys("K2AB 599 NNJ\r"); }),
            console::Error::kDiskMediaError);
  EXPECT_EQ(f.record(1)[0], testing::kMarker);
  EXPECT_EQ(f.record(2), kK2ab.marker().bytes());
}

TEST(Commit, TheEntryAfterTwoThousandIsRefused) {
  BandFixture f;
  f.load_band(std::vector<Record>(2000, kK2ab));
  f.tc.dir.write("HM20.DAT", "full band");
  f.keys("W1AW 599 CT\r");
  EXPECT_EQ(f.band(), "full band");
  EXPECT_EQ(f.lg.band.last(), 2000);
  EXPECT_EQ(f.row(18), row80("LOG FULL: 2000 ENTRIES, NOT LOGGED"));
  EXPECT_EQ(f.lg.entry.contact.prefix, "W1  ");
  EXPECT_EQ(f.lg.entry.contact.exchange, "CT  ");
  EXPECT_FALSE(f.tc.console.files.is_open(1));
}

// Regression: a band log file that had lost its end-of-log marker (an
// empty file, three records and nothing after them) loaded as 2000 entries,
// so rows 4 to 14 showed entries up to 2000 and the first contact was
// refused with LOG FULL. The first contact now follows the records the
// file holds, with the marker after it.
TEST(Commit, FirstContactOnABandLogWithoutMarker) {
  const Record w1aw{.prefix = "W1", .suffix = "AW"}, n2aa{.prefix = "N2", .suffix = "AA"},
      k3zz{.prefix = "K3", .suffix = "ZZ"};
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> after;  // the records of the file after the contact
  } cases[] = {
      {"empty file", "", {kK2ab.bytes(), kK2ab.marker().bytes()}},
      {"three records",
       w1aw.bytes() + n2aa.bytes() + k3zz.bytes(),
       {w1aw.bytes(), n2aa.bytes(), k3zz.bytes(), kK2ab.bytes(), kK2ab.marker().bytes()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BandFixture f;
    f.tc.dir.write("HM20.DAT", c.bytes);
    f.tc.keys.type("20\r");
    start_up(f.lg);
    const int loaded = static_cast<int>(c.after.size()) - 2;
    EXPECT_EQ(f.lg.band.last(), loaded);
    f.keys("K2AB 599 NNJ\r");
    EXPECT_EQ(f.band(), band_log(c.after));
    EXPECT_EQ(f.lg.band.last(), loaded + 1);
    EXPECT_EQ(f.row(14), row80(" " + std::to_string(loaded + 1) + kK2ab.log_line()));
    for (int r = 4; r < 14 - loaded; ++r) EXPECT_EQ(f.row(r), row80("")) << "row " << r;
    EXPECT_EQ(f.text_at(18, 1, 40), " NO MATCH  NO MATCH   NO MATCH          ");
  }
}

// Regression: the LOG FULL message was 43 columns on the message row,
// whose other messages cover and clear 40, so its tail stayed behind them
// ("ENTER YOUR CALL-SIGN:                   ED" after ESC O). It now fills
// exactly the 40 columns, over the dupe warning shown for the call.
TEST(Commit, LogFullMessageFitsTheFortyColumnsOfTheMessageRow) {
  BandFixture f;
  f.load_band(std::vector<Record>(2000, kK2ab));
  f.tc.dir.write("HM20.DAT", "full band");
  f.keys("K2AB\r");
  const std::string full = "LOG FULL: 2000 ENTRIES, NOT LOGGED      ";
  EXPECT_EQ(f.row(18), row80(full));
  EXPECT_EQ(f.attributes_at(18, 1, 40), attrs(kNormalVideo, 40));
  f.keys("\x1bO");
  EXPECT_EQ(f.row(18), row80("ENTER YOUR CALL-SIGN: "));

  f.keys("K2AB\r\x1bON2XYZ ");
  EXPECT_EQ(f.row(18), row80("NEW OPERATOR: N2XYZ"));
  EXPECT_EQ(f.band(), "full band");
}

TEST(RecentEntries, ElevenNewestOnRowsFourToFourteen) {
  BandFixture f;
  std::vector<Record> entries;
  for (int i = 1; i <= 12; ++i) {
    Record r{.prefix = "K2", .suffix = std::string(1, static_cast<char>('A' + i - 1)) + "A"};
    entries.push_back(r);
  }
  f.load_band(entries);
  f.lg.screen.show_recent_entries(f.lg.band.log());
  for (int r = 4; r <= 14; ++r) {
    const int i = r - 14 + 12;
    EXPECT_EQ(f.row(r), row80(" " + std::to_string(i) + entries[i - 1].log_line())) << "row " << r;
  }
  EXPECT_EQ(f.row(3), row80(""));
}

TEST(RecentEntries, RowsAboveTheFirstEntryKeepWhatTheyShowed) {
  BandFixture f;
  f.load_band({kK2ab, Record{.prefix = "W1", .suffix = "AW"}});
  for (int r = 4; r <= 14; ++r) {
    f.tc.console.screen.set_cursor(r, 1);
    f.tc.console.print().text("OLD ROW");
  }
  f.lg.screen.show_recent_entries(f.lg.band.log());
  for (int r = 4; r <= 12; ++r) EXPECT_EQ(f.row(r), row80("OLD ROW")) << "row " << r;
  EXPECT_EQ(f.row(13), row80(" 1  K2  AB      NNJ  599 PH 01-15-85 14:02"));
  EXPECT_EQ(f.row(14), row80(" 2  W1  AW      NNJ  599 PH 01-15-85 14:02"));
}

}  // namespace
}  // namespace logger
