// The serial number to send, through the main loop: row 3, the numbers
// file, and what the commit, the undo, the delete and the edit make of it.
#include "logger/commands/serial_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "contest/serial_numbers.h"
#include "logger/logger.h"
#include "logger/testing/band_fixture.h"

namespace logger {
namespace {

using console::Key;
using testing::BandFixture;

// With another position of the contest beside it, logging band 40.
struct SerialFixture : testing::SerialNumbersFixture {
  using SerialNumbersFixture::SerialNumbersFixture;
  contest::SerialNumbersFile other{tc.posix, false};
};

std::string line(int number, char kind, const std::string& time, const std::string& call,
                 const std::string& band = "20") {
  return contest::SerialLine{
      number, static_cast<contest::SerialLine::Kind>(kind), {band, "01-15-85", time, call}}
      .text();
}

// The place of the first call `call` at or after `from` in the disk's calls.
std::size_t place(const std::vector<std::string>& calls, const std::string& call,
                  std::size_t from = 0) {
  return static_cast<std::size_t>(
      std::find(calls.begin() + static_cast<std::ptrdiff_t>(from), calls.end(), call) -
      calls.begin());
}

TEST(SerialNumbers, RowThreeShowsTheNumberAndTheCommitGivesItBeforeItsEntry) {
  SerialFixture f;
  EXPECT_EQ(f.nr(), "NR 1    ");
  const std::size_t before = f.tc.disk.calls().size();
  f.keys("K2AB 599 S5\r");
  EXPECT_EQ(f.serials(), line(1, 'G', "14:02", "K2AB"));
  // Appended and synced before the band log file's first write.
  const std::vector<std::string>& calls = f.tc.disk.calls();
  const std::size_t append = place(calls, "append SERIALS.DAT", before);
  ASSERT_LT(append, calls.size());
  EXPECT_LT(place(calls, "sync SERIALS.DAT", append), place(calls, "write HM20.DAT", before));
  EXPECT_EQ(f.nr(), "NR 2    ");
  EXPECT_EQ(f.record(1).substr(12, 4), "S5  ");  // the number received, as ever

  f.at(14, 3);
  f.keys("W1AW S12\r");
  EXPECT_EQ(f.serials(), line(1, 'G', "14:02", "K2AB") + line(2, 'G', "14:03", "W1AW"));
  EXPECT_EQ(f.nr(), "NR 3    ");
  // Row 3 from column 41 is left to others, and the cursor stays on the
  // entry line.
  EXPECT_EQ(f.text_at(3, 39, 42), std::string(42, ' '));
  EXPECT_EQ(f.screen().cursor_row(), 23);
}

TEST(SerialNumbers, TheFirstCallOfAContactReadsTheNumberAfreshAndKeepsIt) {
  SerialFixture f;
  EXPECT_EQ(f.nr(), "NR 1    ");
  // Another position gives 1 while this one stands idle: the call typed
  // brings the number to send up to date.
  EXPECT_EQ(f.other.give({"40", "01-15-85", "14:02", "DL1ABC"}), 1);
  f.keys("K2AB ");
  EXPECT_EQ(f.nr(), "NR 2    ");
  // It gives 2 as well once the call is in: the contact gets the next free
  // number, and the message row says which.
  EXPECT_EQ(f.other.give({"40", "01-15-85", "14:02", "DL2ABC"}), 2);
  f.keys("599 K2AC S5\r");
  EXPECT_EQ(f.nr(), "NR 4    ");
  EXPECT_EQ(f.text_at(18, 1, 40), "NR 2 TAKEN: LOGGED AS NR 3              ");
  EXPECT_EQ(f.serials(), line(1, 'G', "14:02", "DL1ABC", "40") +
                             line(2, 'G', "14:02", "DL2ABC", "40") + line(3, 'G', "14:02", "K2AC"));
  // The positions go on from the highest number given.
  EXPECT_EQ(f.other.next("40"), 4);

  // A sequence per band: the other band's numbers are its own.
  SerialFixture g(/*per_band=*/true);
  contest::SerialNumbersFile other40(g.tc.posix, true);
  other40.give({"40", "01-15-85", "14:02", "DL1ABC"});
  g.keys("K2AB 599 S5\r");
  EXPECT_EQ(g.text_at(18, 1, 9), " NO MATCH");  // no note
  EXPECT_EQ(g.nr(), "NR 2    ");
  EXPECT_EQ(other40.next("40"), 2);
}

TEST(SerialNumbers, UndoShowsTheNumberAgainForTheContactLoggedAgain) {
  SerialFixture f;
  f.keys("K2AB 599 S5\r");
  f.at(14, 3);
  f.keys("W1AW S12\r");
  // Another position takes 3 meanwhile: 2 is no longer the last given.
  f.other.give({"40", "01-15-85", "14:03", "DL1ABC"});
  f.keys("\x1bU");
  EXPECT_EQ(f.nr(), "NR 2    ");
  f.keys("W1AW ");  // the call typed again, as when a busted one is mended
  EXPECT_EQ(f.nr(), "NR 2    ");
  f.at(14, 4);
  f.keys("\r");
  EXPECT_EQ(f.text_at(18, 1, 9), " NO MATCH");  // no note: 2 was free
  EXPECT_EQ(f.serials(), line(1, 'G', "14:02", "K2AB") + line(2, 'G', "14:03", "W1AW") +
                             line(3, 'G', "14:03", "DL1ABC", "40") + line(2, 'U', "14:03", "W1AW") +
                             line(2, 'G', "14:04", "W1AW"));
  EXPECT_EQ(f.nr(), "NR 4    ");

  // Alike contacts (the same call in the same minute) hold their numbers
  // in the order they were logged: the undo takes back the newer one.
  SerialFixture g;
  g.keys("K2AB 599 S5\r\r");
  g.keys("\x1bU");
  EXPECT_EQ(g.serials(), line(1, 'G', "14:02", "K2AB") + line(2, 'G', "14:02", "K2AB") +
                             line(2, 'U', "14:02", "K2AB"));
  EXPECT_EQ(g.nr(), "NR 2    ");
}

TEST(SerialNumbers, ADeleteLeavesItsNumberUnusedAndAnEditMovesIt) {
  SerialFixture f;
  f.keys("K2AB 599 S5\r");
  f.at(14, 3);
  f.keys("W1AW S12\r");
  f.keys(
      "\x1b"
      "E1\r");
  EXPECT_EQ(f.nr(), "NR 3    ");
  EXPECT_EQ(f.serials(), line(1, 'G', "14:02", "K2AB") + line(2, 'G', "14:03", "W1AW") +
                             line(1, 'D', "14:02", "K2AB"));
  // The same call logged again in the same minute takes the next number,
  // not the deleted contact's.
  f.at(14, 2);
  f.keys("K2AB S7\r");
  EXPECT_EQ(contest::SerialLedger(f.other.read()).numbers_of({{"20", "01-15-85", "14:02", "K2AB"}}),
            std::vector<std::optional<int>>{3});

  // W1AW, now entry 1, edited to W1AX: its number goes with it.
  const std::string before = f.serials();
  f.tc.keys.type(
      "\x1b"
      "F1\r");
  for (int i = 0; i < 7; ++i) f.tc.keys.press(Key::of(Key::Code::kRight));
  f.keys("X\r");
  EXPECT_EQ(f.record(1).substr(1, 11), "W1  AX     ");
  EXPECT_EQ(f.serials(), before + line(2, 'E', "14:03", "W1AX"));
  // An edit that leaves the date, time and call as they were adds nothing.
  f.keys(
      "\x1b"
      "F1\r\r");
  EXPECT_EQ(f.serials(), before + line(2, 'E', "14:03", "W1AX"));
  EXPECT_EQ(f.nr(), "NR 4    ");
}

TEST(SerialNumbers, EntriesLoggedWithoutNumbersAndALoggerWithoutTheOption) {
  // Entries logged before the numbers were kept: an undo or a delete has
  // no number to take back, and the next one shown is unchanged.
  SerialFixture f;
  f.add_entry("K2", "AB");
  f.add_entry("W1", "AW");
  f.keys("\x1bU");
  f.keys(
      "\x1b"
      "E1\r");
  EXPECT_FALSE(f.tc.dir.exists("SERIALS.DAT"));
  EXPECT_EQ(f.nr(), "NR 1    ");

  // Without --serials nothing of it: row 3 and the directory as ever.
  BandFixture plain;
  plain.write_contest(testing::kDescription, contest::kSerialNumbers);
  plain.keys("K2AB 599 S5\r");
  plain.keys("\x1bU");
  EXPECT_EQ(plain.text_at(3, 1, 80), "SECTIONS WORKED:   1" + std::string(60, ' '));
  EXPECT_FALSE(plain.tc.dir.exists("SERIALS.DAT"));
}

}  // namespace
}  // namespace logger
