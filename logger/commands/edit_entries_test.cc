#include "logger/commands/edit_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logger/logger.h"
#include "logger/testing/band_fixture.h"

namespace logger {
namespace {

using console::kBlinkingReverseVideo;
using console::Key;
using testing::attrs;
using testing::band_log;
using testing::BandFixture;
using testing::Record;
using testing::row80;

const std::string kCancelled = row80(" COMMAND CANCELLED");
const std::string kNoMatch = " NO MATCH  NO MATCH   NO MATCH          ";

Record call(std::string prefix, std::string suffix, std::string op = "") {
  return Record{.prefix = std::move(prefix), .suffix = std::move(suffix), .op = std::move(op)};
}

// Ten entries, suffix dupe sheets: entry 3 (suffix ZZZ) holds the last
// position of the call index without being the newest entry.
std::vector<Record> ten_entries() {
  return {call("K2", "AB"), call("W1", "AW"), call("K2", "ZZZ"), call("N2", "BB"),
          call("K1", "CC"), call("W2", "DD"), call("K3", "EE"),  call("N4", "FF"),
          call("W5", "GG"), call("K6", "HH")};
}

std::string dupe_line(int n) {
  return "DUPE DUPE AT  01-15-85 14:02 ( " + std::to_string(n) + ")      ";
}

TEST(Delete, ThirdOfTenTakesTheNewestEntry) {
  BandFixture f;
  const std::vector<Record> e = ten_entries();
  f.load_band(e);
  const std::string old_marker = f.record(11);
  f.keys(
      "\x1b"
      "E3\r");

  EXPECT_EQ(f.record(3), e[9].bytes());
  EXPECT_EQ(f.record(10), e[9].marker().bytes());
  EXPECT_EQ(f.record(11), old_marker);  // now beyond the log, untouched
  for (int n : {1, 2, 4, 9}) EXPECT_EQ(f.record(n), e[n - 1].bytes()) << "record " << n;
  EXPECT_EQ(f.lg.band.last(), 9);
  EXPECT_EQ(f.lg.band.log().line(3).text(), e[9].log_line());
  EXPECT_EQ(f.row(18), row80("DELETED K2ZZZ"));
  // Entries 1 to 9 on rows 6 to 14, the former entry 10 on the row of 3.
  for (int n = 1; n <= 9; ++n) {
    const std::string& line = n == 3 ? e[9].log_line() : e[n - 1].log_line();
    EXPECT_EQ(f.row(n + 5), row80(" " + std::to_string(n) + line)) << "entry " << n;
  }
  EXPECT_FALSE(f.tc.console.files.is_open(1));

  // The moved entry is found under its new number; the deleted call is gone.
  EXPECT_EQ(f.lg.band.index().count(), 9);
  f.keys("K6HH ");
  EXPECT_EQ(f.text_at(18, 1, 39), dupe_line(3));
  f.keys("K2ZZZ ");
  EXPECT_EQ(f.text_at(18, 1, 40), kNoMatch);
  f.keys("W5GG ");
  EXPECT_EQ(f.text_at(18, 1, 39), dupe_line(9));
}

TEST(Delete, NumberOutsideTheLogIsCancelled) {
  for (const char* answer : {"0", "11", "-1", ""}) {
    SCOPED_TRACE(answer);
    BandFixture f;
    f.load_band(ten_entries());
    const std::string before = f.band();
    f.keys(std::string("\x1b") + "E" + answer + "\r");
    EXPECT_EQ(f.row(18), kCancelled);
    EXPECT_EQ(f.band(), before);
    EXPECT_EQ(f.lg.band.last(), 10);
    EXPECT_EQ(f.lg.band.index().count(), 10);
    EXPECT_FALSE(f.tc.console.files.is_open(1));
  }
}

TEST(Delete, PromptAsksAgainOnANonNumber) {
  BandFixture f;
  f.load_band(ten_entries());
  // The band log file stays open while the number is asked for: seen from
  // a watch that the wait for the answer calls.
  bool open_while_asked = false;
  const console::Keyboard::Watch seen =
      f.lg.con.keyboard.watch(7, [&] { open_while_asked = f.tc.console.files.is_open(1); });
  f.tc.keys
      .type(
          "\x1b"
          "EX\r")
      .ready(7);
  f.run();
  EXPECT_EQ(f.row(18), row80("DELETE WHAT ENTRY NUMBER?       ? X"));
  EXPECT_EQ(f.row(19), row80("?Redo from start"));
  EXPECT_EQ(f.row(20), row80("DELETE WHAT ENTRY NUMBER?       ? "));
  EXPECT_TRUE(open_while_asked);
}

TEST(Delete, NewestEntryGivesTheSameFileAsUndo) {
  BandFixture del, undo;
  del.load_band(ten_entries());
  undo.load_band(ten_entries());
  undo.define_function_keys();
  del.keys(
      "\x1b"
      "E10\r");
  undo.press(Key::function(1));
  EXPECT_EQ(del.band(), undo.band());
  EXPECT_EQ(del.lg.band.last(), 9);
  EXPECT_EQ(undo.lg.band.last(), 9);
  // Only the undo puts the call back into the current contact.
  EXPECT_EQ(del.lg.entry.contact.prefix, "");
  EXPECT_EQ(undo.lg.entry.contact.prefix, "K6  ");
}

TEST(Undo, OnlyEntryLeavesTheMarkerInRecordOne) {
  BandFixture f;
  f.define_function_keys();
  const Record k2ab = call("K2", "AB", "K2XX");
  f.load_band({k2ab});
  f.press(Key::function(1));

  EXPECT_EQ(f.band(), band_log({k2ab.marker().bytes(), k2ab.marker().bytes()}));
  EXPECT_EQ(f.lg.band.last(), 0);
  EXPECT_EQ(f.lg.band.index().count(), 0);
  // The call, exchange and RST value back in the current contact, as stored.
  EXPECT_EQ(f.lg.entry.contact.prefix, "K2  ");
  EXPECT_EQ(f.lg.entry.contact.suffix, "AB     ");
  EXPECT_EQ(f.lg.entry.contact.exchange, "NNJ ");
  EXPECT_EQ(f.lg.entry.contact.rst, "599");
  EXPECT_EQ(f.text_at(17, 10, 11), "K2AB       ");
  EXPECT_EQ(f.attributes_at(17, 10, 11), attrs(kBlinkingReverseVideo, 11));
  EXPECT_EQ(f.text_at(17, 25, 3), "599");
  EXPECT_EQ(f.attributes_at(17, 25, 3), attrs(kBlinkingReverseVideo, 3));
  EXPECT_EQ(f.text_at(17, 33, 4), "NNJ ");
  EXPECT_EQ(f.attributes_at(17, 33, 4), attrs(kBlinkingReverseVideo, 4));
  EXPECT_EQ(f.row(18), row80("DELETED K2AB"));
  EXPECT_EQ(f.tc.console.screen.attribute(), console::kNormalVideo);

  // Enter logs it again as entry 1.
  f.tc.clock.set({1985, 1, 15, 14, 9, 0, 0});
  f.keys("\r");
  Record again = call("K2", "AB");
  again.time = "14:09";
  EXPECT_EQ(f.record(1), again.bytes());
  EXPECT_EQ(f.record(2), again.marker().bytes());
}

TEST(Undo, WritesOnlyItsOwnColumnsOfTheEchoAndMessageRows) {
  // A longer text standing on both rows shows which columns the undo
  // writes: the display form, RST and exchange slots, and on the message
  // row "DELETED ", the display form and 20 blanks (39 columns).
  BandFixture f;
  f.define_function_keys();
  f.load_band({call("KA2", "A  /M")});
  for (int row : {17, 18}) {
    f.tc.console.screen.set_cursor(row, 1);
    f.tc.console.screen.write(std::string(60, '#'));
  }
  f.tc.console.screen.set_cursor(23, 1);
  f.press(Key::function(1));

  EXPECT_EQ(f.text_at(17, 1, 60), std::string(9, '#') + "KA2A  /M   " + "####" + "599" + "#####" +
                                      "NNJ " + std::string(24, '#'));
  EXPECT_EQ(f.text_at(18, 1, 60),
            "DELETED KA2A  /M   " + std::string(20, ' ') + std::string(21, '#'));
}

TEST(Undo, EmptyLogIsCancelled) {
  BandFixture f;
  const std::string before = f.band();
  f.keys("\x1bU");
  EXPECT_EQ(f.row(18), kCancelled);
  EXPECT_EQ(f.band(), before);
  EXPECT_EQ(f.lg.band.last(), 0);
  EXPECT_FALSE(f.tc.console.files.is_open(1));
}

TEST(Edit, WithoutChangesRewritesTheFieldsAndKeepsTheOperator) {
  BandFixture f;
  const std::vector<Record> e = {call("K2", "AB", "K2XX"), call("W1", "AW", "N2YY")};
  f.load_band(e);
  // Record 2 as another program left it: something in its ninth field.
  Record stored = e[1];
  stored.ninth = "XXXXXX";
  f.tc.dir.write("HM20.DAT", band_log({e[0].bytes(), stored.bytes(), e[1].marker().bytes()}));

  {
    // The log line waits on row 20 with the cursor at its start.
    BandFixture at_edit;
    at_edit.load_band(e);
    at_edit.keys(
        "\x1b"
        "F2\r");
    EXPECT_EQ(at_edit.row(18), row80("EDIT WHAT ENTRY NUMBER? ? 2"));
    EXPECT_EQ(at_edit.row(20), row80(e[1].log_line()));
    EXPECT_EQ(at_edit.screen().cursor_row(), 20);
    EXPECT_EQ(at_edit.screen().cursor_col(), 1);
  }
  f.keys(
      "\x1b"
      "F2\r\r");

  EXPECT_EQ(f.record(2), e[1].bytes());
  EXPECT_EQ(f.record(1), e[0].bytes());
  EXPECT_EQ(f.record(3), e[1].marker().bytes());
  EXPECT_EQ(f.lg.band.log().line(2).text(), e[1].log_line());
  EXPECT_EQ(f.row(20), row80(""));
  EXPECT_FALSE(f.tc.console.files.is_open(1));
}

// The rig's frequency stored with a contact is the contact's: an edit of
// its line keeps it, whatever the line now says.
TEST(Edit, KeepsTheFrequencyStoredInTheNinthField) {
  for (const char* ninth : {"14025 ", "7000  ", "999999"}) {
    SCOPED_TRACE(ninth);
    BandFixture f;
    Record stored = call("K2", "AB", "K2XX");
    stored.ninth = ninth;
    f.load_band({stored});
    f.tc.keys.type(
        "\x1b"
        "F1\r");
    for (int i = 0; i < 6; ++i) f.tc.keys.press(Key::of(Key::Code::kRight));
    f.keys("ZZA\r");
    Record edited = stored;
    edited.suffix = "ZZA";
    EXPECT_EQ(f.record(1), edited.bytes());
    EXPECT_EQ(f.record(2), stored.marker().bytes());
  }
}

TEST(Edit, ChangedCallIsFiledUnderItsNewKey) {
  BandFixture f;
  f.load_band({call("K2", "AB", "K2XX"), call("N2", "BB"), call("K3", "CC"), call("W4", "DD"),
               call("K5", "ZZZ")});
  f.tc.keys.type(
      "\x1b"
      "F1\r");
  for (int i = 0; i < 6; ++i) f.tc.keys.press(Key::of(Key::Code::kRight));
  f.keys("ZZA\r");

  EXPECT_EQ(f.record(1), call("K2", "ZZA", "K2XX").bytes());
  EXPECT_EQ(f.lg.band.log().line(1).text(), call("K2", "ZZA").log_line());
  f.keys("K2ZZA ");
  EXPECT_EQ(f.text_at(18, 1, 39), dupe_line(1));
  f.keys("K2AB ");
  EXPECT_EQ(f.text_at(18, 1, 40), kNoMatch);
  f.keys("K5ZZZ ");
  EXPECT_EQ(f.text_at(18, 1, 39), dupe_line(5));
  EXPECT_EQ(f.lg.band.index().count(), 5);
}

TEST(Edit, FieldsComeFromTheColumnsOfTheEditedLine) {
  BandFixture f;
  f.load_band({call("K2", "AB", "K2XX")});
  f.tc.keys.type(
      "\x1b"
      "F1\r");
  // The whole line typed anew: every column lands in its field.
  f.tc.keys.press(Key::of(Key::Code::kCtrlEnd));
  // The separator columns and anything past column 40 are not read.
  f.keys("  VE3 ABCDEFGxWNY x57 xCWx02-20-85x23:59EXTRA\r");
  const Record edited{.prefix = "VE3",
                      .suffix = "ABCDEFG",
                      .exchange = "WNY",
                      .rst = "57",
                      .mode = "CW",
                      .date = "02-20-85",
                      .time = "23:59",
                      .op = "K2XX"};
  EXPECT_EQ(f.record(1), edited.bytes());
  EXPECT_EQ(f.lg.band.log().line(1).text(), edited.log_line());
}

TEST(Edit, ClearsFortyColumnsOfTheMessageRowBeforeItsQuestion) {
  BandFixture f;
  f.load_band({call("K2", "AB")});
  f.tc.console.screen.set_cursor(18, 1);
  f.tc.console.screen.write(std::string(60, '#'));
  f.tc.console.screen.set_cursor(23, 1);
  f.keys(
      "\x1b"
      "F1\r");
  EXPECT_EQ(f.text_at(18, 1, 60),
            testing::pad("EDIT WHAT ENTRY NUMBER? ? 1", 40) + std::string(20, '#'));
}

TEST(Edit, NumberOutsideTheLogOrAnErasedLineIsCancelled) {
  for (const char* keys : {"0\r", "3\r", "-1\r", "1\r\x1b\r"}) {
    SCOPED_TRACE(keys);
    BandFixture f;
    f.load_band({call("K2", "AB"), call("W1", "AW")});
    const std::string before = f.band();
    f.keys(std::string("\x1b") + "F" + keys);
    EXPECT_EQ(f.row(18), kCancelled);
    EXPECT_EQ(f.row(20), row80(""));
    EXPECT_EQ(f.band(), before);
    EXPECT_EQ(f.lg.band.last(), 2);
    EXPECT_FALSE(f.tc.console.files.is_open(1));
  }
}

}  // namespace
}  // namespace logger
