/*
 * The tests go from one line's text, through the ledger that folds many lines into who holds which
 * number, to the shared file itself. The ledger tests feed it lines built in memory. The file
 * tests work on real disks over a temporary directory and compare the file's bytes whole. Steps
 * within a test depend on their order, since each give, take_back, move or leave_unused appends a
 * line that the next call reads back.
 */
#include "contest/serial_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "console/disk.h"
#include "console/testing/fakes.h"
#include "console/testing/program_end.h"

namespace contest {
namespace {

using Kind = SerialLine::Kind;

// The arguments come as band, call, time, while SerialContact is filled as band, date, time, call.
// The date is the same for all, so contacts differ by band and call unless a test passes a time.
SerialContact contact(std::string band, std::string call, std::string time = "14:02") {
  return {std::move(band), "01-15-85", std::move(time), std::move(call)};
}

TEST(SerialLine, ItsColumnsAndItsLineEnd) {
  EXPECT_EQ((SerialLine{17, Kind::kGiven, contact("20", "K2AB")}.text()),
            "   17 G 20     01-15-85 14:02 K2AB\r\n");
  // Five digits leave no blank in front, and the blank inside the band name is kept: 40 M takes
  // columns 9-12, two blanks pad it to 14, and the date still starts at 16.
  EXPECT_EQ((SerialLine{12345, Kind::kMoved, contact("40 M", "VE3XYZ/W2")}.text()),
            "12345 E 40 M   01-15-85 14:02 VE3XYZ/W2\r\n");
  EXPECT_EQ((SerialLine{3, Kind::kTakenBack, contact("3.5", "W1AW")}.text()),
            "    3 U 3.5    01-15-85 14:02 W1AW\r\n");
}

TEST(SerialLine, TextThatIsNotALineIsPassedOver) {
  EXPECT_EQ(SerialLine::parse("   17 G 20     01-15-85 14:02 K2AB"),
            (SerialLine{17, Kind::kGiven, contact("20", "K2AB")}));
  // A carriage return left at the end is not taken as part of the call, and small letters become
  // capitals, so the result compares equal to the contact of a log record.
  EXPECT_EQ(SerialLine::parse("   17 G 20     01-15-85 14:02 k2ab\r")->contact.call, "K2AB");
  for (const char* text : {
           "",
           "   17 G 20     01-15-85 14:02",       // no call
           "   17 G 20     01-15-85 14:",         // cut short
           "   17 X 20     01-15-85 14:02 K2AB",  // no such kind
           "    0 G 20     01-15-85 14:02 K2AB",  // no number 0
           "  1 7 G 20     01-15-85 14:02 K2AB",
           "   17 G        01-15-85 14:02 K2AB",  // no band
           "   17 G 20     01-15-85 14:02 K2\x1a",
           "\x1a\x1a\x1a",
       }) {
    EXPECT_EQ(SerialLine::parse(text), std::nullopt) << text;
  }
  // A contact's date and time as its record holds them, whatever they are:
  // a manual time never typed is blank.
  EXPECT_EQ(SerialLine::parse("   17 G 20     01-15-85       K2AB")->contact.time, "     ");
  // A last line without its line end was cut by a power cut.
  EXPECT_EQ(parse_serial_lines("    1 G 20     01-15-85 14:02 K2AB\r\n"
                               "    2 G 20     01-15-85 14:03 W1")
                .size(),
            1u);
}

TEST(SerialLedger, GapsStayAndTheLastTakenBackIsGivenAgain) {
  // The last word on each number decides: 1 stays with K2AB on 20, 2 ends with W1AX on 40, and 3
  // is free after its U line.
  const std::vector<SerialLine> lines = {
      {1, Kind::kGiven, contact("20", "K2AB")},   {2, Kind::kGiven, contact("40", "W1AW")},
      {3, Kind::kGiven, contact("20", "VE3XYZ")}, {3, Kind::kTakenBack, contact("20", "VE3XYZ")},
      {2, Kind::kMoved, contact("40", "W1AX")},
  };
  SerialLedger ledger(lines);
  // Over all bands the highest number held is 2, so 3 comes back. On 20 alone only 1 is held,
  // which gives 2, and a band without lines starts at 1.
  EXPECT_EQ(ledger.next("20", false), 3);
  EXPECT_EQ(ledger.next("20", true), 2);
  EXPECT_EQ(ledger.next("80", true), 1);
  ASSERT_EQ(ledger.held().size(), 2u);
  using Numbers = std::vector<std::optional<int>>;
  // The edit moved 2 to W1AX; the number taken back is held by none.
  EXPECT_EQ(ledger.numbers_of({contact("40", "W1AW"), contact("40", "W1AX"),
                               contact("20", "VE3XYZ"), contact("20", "K2AB")}),
            (Numbers{std::nullopt, 2, std::nullopt, 1}));
  // An edit cut off after its line, before its record: the contact as it
  // stood keeps its number.
  EXPECT_EQ(ledger.numbers_of({contact("20", "K2AB"), contact("40", "W1AW")}), (Numbers{1, 2}));

  // A deleted contact keeps its number in the file: it is never given again.
  SerialLedger after_delete(
      {{1, Kind::kGiven, contact("20", "K2AB")}, {2, Kind::kGiven, contact("20", "W1AW")}});
  EXPECT_EQ(after_delete.next("20", false), 3);
}

TEST(SerialLedger, AlikeContactsTakeTheirNumbersInFileOrder) {
  SerialLedger ledger({{4, Kind::kGiven, contact("20", "K2AB")},
                       {5, Kind::kGiven, contact("20", "W1AW")},
                       {6, Kind::kGiven, contact("20", "K2AB")}});
  // The first two K2AB contacts take 4 and 6, and W1AW's 5 between them does not shift them. The
  // third finds no number left and gets none rather than a repeat.
  EXPECT_EQ(ledger.numbers_of({contact("20", "K2AB"), contact("20", "W1AW"), contact("20", "K2AB"),
                               contact("20", "K2AB")}),
            (std::vector<std::optional<int>>{4, 5, 6, std::nullopt}));
}

TEST(SerialNumbersFile, TwoPositionsShareOneSequenceAndEachLineIsSyncedBeforeItReturns) {
  console::testing::TempDir dir;
  // Two disks over one directory stand for two positions. Only the first is wrapped, to record its
  // calls.
  console::PosixDisk disk20(dir.path()), disk40(dir.path());
  console::testing::FaultyDisk recorded(disk20);
  SerialNumbersFile on20(recorded, false), on40(disk40, false);
  EXPECT_EQ(on20.next("20"), 1);
  EXPECT_EQ(on20.give(contact("20", "K2AB")), 1);
  EXPECT_EQ(on40.next("40"), 2);
  EXPECT_EQ(on40.give(contact("40", "W1AW")), 2);
  // This position last gave 1, yet gets 3: it reads the file again and finds the 2 given on 40.
  EXPECT_EQ(on20.give(contact("20", "VE3XYZ")), 3);
  EXPECT_EQ(dir.read("SERIALS.DAT"),
            "    1 G 20     01-15-85 14:02 K2AB\r\n"
            "    2 G 40     01-15-85 14:02 W1AW\r\n"
            "    3 G 20     01-15-85 14:02 VE3XYZ\r\n");
  const std::vector<std::string>& calls = recorded.calls();
  // The search runs backwards to find the last append, so one step back on the reverse iterator is
  // the call made just after it.
  const auto append = std::find(calls.rbegin(), calls.rend(), "append SERIALS.DAT");
  ASSERT_NE(append, calls.rend());
  EXPECT_EQ(*(append - 1), "sync SERIALS.DAT");
  EXPECT_EQ(recorded.open_files(), 0);  // the lock and the file let go
}

TEST(SerialNumbersFile, UndoFreesItsNumberDeleteLeavesAGapAndEditsMoveIt) {
  console::testing::TempDir dir;
  console::PosixDisk disk(dir.path());
  SerialNumbersFile file(disk, false);
  file.give(contact("20", "K2AB"));
  file.give(contact("20", "W1AW"));
  file.take_back(2, contact("20", "W1AW"));
  EXPECT_EQ(file.next("20"), 2);  // the last one given comes back
  EXPECT_EQ(file.give(contact("20", "W1AW", "14:05"), 2), 2);
  // Number 2 is still held, so freeing 1 leaves a gap and next stays one above the highest.
  file.take_back(1, contact("20", "K2AB"));
  EXPECT_EQ(file.next("20"), 3);  // not the last: only its own position gives it again
  file.move(2, contact("20", "W1AX", "14:05"));
  file.leave_unused(2, contact("20", "W1AX", "14:05"));
  EXPECT_EQ(file.next("20"), 3);  // a deleted contact's number is never given again
  // Seven changing calls leave seven lines: earlier lines are never rewritten, and next writes
  // nothing.
  EXPECT_EQ(dir.read("SERIALS.DAT"),
            "    1 G 20     01-15-85 14:02 K2AB\r\n"
            "    2 G 20     01-15-85 14:02 W1AW\r\n"
            "    2 U 20     01-15-85 14:02 W1AW\r\n"
            "    2 G 20     01-15-85 14:05 W1AW\r\n"
            "    1 U 20     01-15-85 14:02 K2AB\r\n"
            "    2 E 20     01-15-85 14:05 W1AX\r\n"
            "    2 D 20     01-15-85 14:05 W1AX\r\n");
  SerialLedger ledger(file.read());
  EXPECT_TRUE(ledger.held().empty());
  EXPECT_EQ(ledger.numbers_of({contact("20", "W1AX", "14:05")}),
            std::vector<std::optional<int>>{std::nullopt});
}

TEST(SerialNumbersFile, ANumberAnotherPositionGaveMeanwhileIsNotGivenTwice) {
  console::testing::TempDir dir;
  console::PosixDisk disk20(dir.path()), disk40(dir.path());
  SerialNumbersFile on20(disk20, false), on40(disk40, false);
  // Showing a number reserves nothing, so the other position is shown 1 as well and takes it
  // first. The give below then finds 1 held by W1AW and falls back to 2.
  const int shown = on20.next("20");
  EXPECT_EQ(on40.give(contact("40", "W1AW"), on40.next("40")), 1);
  EXPECT_EQ(on20.give(contact("20", "K2AB"), shown), 2);
  SerialLedger ledger(on20.read());
  EXPECT_EQ(ledger.numbers_of({contact("40", "W1AW"), contact("20", "K2AB")}),
            (std::vector<std::optional<int>>{1, 2}));
  EXPECT_EQ(ledger.next("20", false), 3);
}

TEST(SerialNumbersFile, PerBandSequencesAndALineCutShortClosedFirst) {
  console::testing::TempDir dir;
  // The second line stops inside its date and has no line end.
  dir.write("SERIALS.DAT", "    1 G 20     01-15-85 14:02 K2AB\r\n    2 G 20     01-1");
  console::PosixDisk disk(dir.path());
  SerialNumbersFile file(disk, true);
  // Band 40 has no lines and starts at 1. On 20 the cut line does not count, so the highest is 1
  // and the next is 2.
  EXPECT_EQ(file.give(contact("40", "W1AW")), 1);
  EXPECT_EQ(file.give(contact("20", "W1AW")), 2);
  // The cut line gets its CR LF before the new line is written; joined to it, the new line could
  // not be read either.
  EXPECT_EQ(dir.read("SERIALS.DAT"),
            "    1 G 20     01-15-85 14:02 K2AB\r\n    2 G 20     01-1\r\n"
            "    1 G 40     01-15-85 14:02 W1AW\r\n"
            "    2 G 20     01-15-85 14:02 W1AW\r\n");
}

TEST(SerialNumbersFile, AFailedAppendEndsWithItsReportAndLeavesTheFileAsItWas) {
  console::testing::TempDir dir;
  console::PosixDisk real(dir.path());
  // One good line goes in through the plain disk first, so the comparison below would show a
  // partial write or a lost line.
  SerialNumbersFile(real, false).give(contact("20", "K2AB"));
  const std::string before = dir.read("SERIALS.DAT");
  console::testing::FaultyDisk disk(real);
  disk.fail_write(1, ENOSPC);
  SerialNumbersFile file(disk, false);
  EXPECT_TRUE(console::testing::error_of([&] { file.give(contact("20", "W1AW")); }).has_value());
  EXPECT_EQ(dir.read("SERIALS.DAT"), before);
  // The lock and the file must be let go on the failure path too, or other positions would wait
  // for the lock.
  EXPECT_EQ(disk.open_files(), 0);
}

}  // namespace
}  // namespace contest
