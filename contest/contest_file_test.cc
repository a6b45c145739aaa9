/*
 * Checks contest files both ways: what Writer puts on disk, byte for byte, and what read_whole and
 * read_identity make of files laid down directly. The fixture tests work on real files in a
 * temporary directory. Their expected bytes come from the helpers in contest/testing rather than
 * from Writer, so a mistake shared by writer and reader can still show. The last test needs no
 * disk and covers exchange codes and band log file names.
 */
#include "contest/contest_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/disk.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/testing/fakes.h"
#include "console/testing/program_end.h"
#include "contest/testing/file_bytes.h"

namespace {

using console::Error;

using contest::testing::text_content;

// The complete example: TEST CONTEST, kind 1, code 5, SECT, NAME, QTH and the
// bands 20, 15, 10; the end-of-file byte at 53, zero filler to 128.
const std::string kExample =
    contest::testing::ContestFile{.exchange_code = 5, .bands = {"20", "15", "10"}}.bytes();

class ContestFile : public ::testing::Test {
 protected:
  // Members are built from the top down and destroyed from the bottom up, so the directory exists
  // before disk takes its path and outlives both disk and files.
  console::testing::TempDir dir;
  console::PosixDisk disk{dir.path()};
  console::Files files{disk};
};

TEST_F(ContestFile, WriterWritesTheExampleLineByLine) {
  // With two-byte line ends the nine lines take 14 + 5 + 5 + 6 + 6 + 5 + 4 + 4 + 4 = 53 bytes,
  // which puts the end-of-file byte at offset 53.
  ASSERT_EQ(kExample.size(), 128u);
  contest::Writer w(files);
  w.description("TEST CONTEST");
  w.number(1);
  w.number(5);
  for (const char* t : {"SECT", "NAME", "QTH", "20", "15", "10"}) w.text(t);
  w.close();
  EXPECT_EQ(dir.read("HAMDES.DAT"), kExample);
}

TEST_F(ContestFile, WriterDeletesAnOldFileAtOnce) {
  // The old file is 256 bytes long, so a leftover tail would show in the comparison.
  dir.write("HAMDES.DAT", kExample + kExample);
  contest::Writer w(files);
  w.close();
  EXPECT_EQ(dir.read("HAMDES.DAT"), contest::testing::text_file({}));
}

TEST_F(ContestFile, ReadWholeOfTheExample) {
  dir.write("HAMDES.DAT", kExample);
  contest::Settings s = contest::read_whole(files);
  EXPECT_EQ(s.description, "TEST CONTEST");
  EXPECT_EQ(s.dupe_sheet_kind, 1.0f);
  EXPECT_FALSE(s.suffix_dupe_sheets());
  EXPECT_EQ(s.exchange_code, 5);
  EXPECT_EQ(s.exchange_heading, "SECT");
  EXPECT_EQ(s.aux_heading1, "NAME");
  EXPECT_EQ(s.aux_heading2, "QTH");
  EXPECT_EQ(s.bands, (std::vector<std::string>{"20", "15", "10"}));
  // Both readers use file number 1 unless told otherwise and must give it back.
  EXPECT_FALSE(files.is_open(1));
  EXPECT_EQ(contest::read_identity(files), "TEST CONTEST");
  EXPECT_FALSE(files.is_open(1));
}

// Files as a setup run or an editor may leave them, and what the logger
// reads from them.
TEST_F(ContestFile, ReadWholeCases) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    float kind;
    int16_t code;
    std::vector<std::string> headings;
    std::vector<std::string> bands;
  };
  std::vector<std::string> many = {"TEST", " 0 ", " 1 ", "SECT", "NAME", "QTH"};
  std::vector<std::string> twenty;
  for (int i = 1; i <= 22; ++i) {
    many.push_back("B" + std::to_string(i));
    if (i <= 20) twenty.push_back("B" + std::to_string(i));
  }
  // A comma in a heading or band line ends an item: "15,10" gives two bands, and "3,5" fills two
  // headings, which pushes QTH into the band list. Code 2.5 must come out as 3, where rounding
  // half to even would give 2. An empty last line still counts as a band, unlike a file that ends
  // after the headings.
  const std::vector<Case> cases = {
      {"no band", {"TEST", " 1 ", " 5 ", "SECT", "NAME", "QTH"}, 1, 5, {"SECT", "NAME", "QTH"}, {}},
      {"more than 20 bands", many, 0, 1, {"SECT", "NAME", "QTH"}, twenty},
      {"quoted band with a comma shifts the bands",
       {"TEST", " 1 ", " 5 ", "SECT", "NAME", "QTH", "20", "15,10", "40"},
       1,
       5,
       {"SECT", "NAME", "QTH"},
       {"20", "15", "10", "40"}},
      {"quoted heading with a comma shifts every later item",
       {"TEST", " 1 ", " 5 ", "3,5", "NAME", "QTH", "20"},
       1,
       5,
       {"3", "5", "NAME"},
       {"QTH", "20"}},
      {"kind -1 and code 2.5 rounded",
       {"TEST", "-1 ", " 2.5 ", "", "A", "B"},
       -1,
       3,
       {"", "A", "B"},
       {}},
      {"empty band", {"TEST", " 0 ", " 32 ", "S", "A", "B", ""}, 0, 32, {"S", "A", "B"}, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("HAMDES.DAT", text_content(c.lines));
    contest::Settings s = contest::read_whole(files);
    EXPECT_EQ(s.description, "TEST");
    EXPECT_EQ(s.dupe_sheet_kind, c.kind);
    EXPECT_EQ(s.exchange_code, c.code);
    EXPECT_EQ((std::vector<std::string>{s.exchange_heading, s.aux_heading1, s.aux_heading2}),
              c.headings);
    EXPECT_EQ(s.bands, c.bands);
    EXPECT_FALSE(files.is_open(1));
  }
}

// Line 1 is the contest's identity: kept whole, blanks and commas included,
// up to 255 characters.
TEST_F(ContestFile, DescriptionKeptWhole) {
  for (const std::string& d : {std::string(" Field Day, 1985 "), std::string(255, 'D')}) {
    SCOPED_TRACE(d);
    contest::Writer w(files);
    w.description(d);
    w.number(1);
    w.number(5);
    for (const char* t : {"SECT", "NAME", "QTH"}) w.text(t);
    w.close();
    EXPECT_EQ(contest::read_identity(files), d);
    EXPECT_EQ(contest::read_whole(files).description, d);
  }
}

TEST_F(ContestFile, ReadFailures) {
  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // nullopt: no file
    Error error;
  };
  const std::vector<Case> cases = {
      {"missing file", std::nullopt, Error::kFileNotFound},
      {"broken off after the dupe-sheet kind", text_content({"TEST CONTEST", " 1 "}),
       Error::kInputPastEnd},
      {"empty file", text_content({}), Error::kInputPastEnd},
      {"exchange code out of range", text_content({"T", " 1 ", " 40000 ", "A", "B", "C"}),
       Error::kOverflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory and Files for each case keep a file left open by a failed read from
    // reaching the next case.
    console::testing::TempDir d;
    console::PosixDisk disk2(d.path());
    console::Files f(disk2);
    if (c.bytes) d.write("HAMDES.DAT", *c.bytes);
    EXPECT_EQ(console::testing::error_of([&] { contest::read_whole(f); }), c.error);
  }
  // Read identity of a missing file fails the same way.
  EXPECT_EQ(console::testing::error_of([&] { contest::read_identity(files); }),
            Error::kFileNotFound);
}

TEST(ContestSettings, ExchangeKindsAndBandLogFileNames) {
  struct Case {
    int16_t code;
    std::vector<int> kinds;  // of 1, 2, 4, 8, 16
  };
  // A kind is selected when code / kind, in whole numbers, is odd: 33 / 1 = 33 is odd, but 33 / 2
  // = 16, 33 / 4 = 8, 33 / 8 = 4 and 33 / 16 = 2 are even. Code 32 gives no kind here because
  // kWpxPrefixes is not among those tried.
  const std::vector<Case> cases = {
      {5, {1, 4}}, {1, {1}}, {31, {1, 2, 4, 8, 16}}, {33, {1}}, {32, {}}, {0, {}}, {24, {8, 16}},
  };
  for (const Case& c : cases) {
    std::vector<int> got;
    for (int kind : {contest::kSections, contest::kGridSquares, contest::kWorldZones,
                     contest::kFieldDay, contest::kSerialNumbers})
      if (contest::includes_kind(c.code, kind)) got.push_back(kind);
    EXPECT_EQ(got, c.kinds) << "code " << c.code;
  }
  EXPECT_EQ(contest::band_log_file_name("20"), "HM20.DAT");
  EXPECT_EQ(contest::band_log_file_name(""), "HM.DAT");
  EXPECT_EQ(contest::band_log_file_name("160"), "HM160.DAT");
}

}  // namespace
