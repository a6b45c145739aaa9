// Whole files written from contest directories made by the programs' own
// code, compared to the byte.
#include "export/export.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "contest/cleanup_journal.h"
#include "contest/testing/file_bytes.h"
#include "export/testing/contest_dir.h"
#include "export/testing/file_readers.h"

namespace contest_export {
namespace {

using testing::at;
using testing::ContestDir;
using testing::crlf;
using testing::Qso;

// One run covers several defaults together: the call is put in capitals, the blanks in the sent
// exchange are reduced to one between words, and the report sent follows the mode, 59 in PH and
// 599 in CW, whatever report was received.
TEST(CabrilloExport, SectionsMixedModeWithOperators) {
  ContestDir dir(1, {"20"});
  // Logged without an operator, so it adds nothing to OPERATORS; K2XX, who logs twice below,
  // appears there once.
  dir.log("20", {"K2AB", "599", "NNJ", "PH", at(1985, 1, 15, 14, 2), ""});
  dir.log("20", {"KA2A/M", "579", "WNY", "CW", at(1985, 1, 15, 14, 5), "K2XX"});
  dir.log("20", {"W1AW", "599", "CT", "CW", at(1985, 1, 15, 14, 9), "N2YY"});
  dir.log("20", {"K2ABCD", "589", "NNJ", "PH", at(1985, 1, 15, 14, 11), "K2XX"});
  const auto run = dir.run({"--call", "w2xyz", "--contest", "ARRL-SS", "--sent", "  A   NNJ "});
  EXPECT_EQ(run.status, 0) << run.err;
  // The contest is named in the options, so only the warning about the category tags remains.
  EXPECT_EQ(run.err, testing::kNoCategoryWarning);
  EXPECT_EQ(run.out, crlf({
                         "START-OF-LOG: 3.0",
                         "CREATED-BY: log_export (contest-logger) 6.0",
                         "CONTEST: ARRL-SS",
                         "CALLSIGN: W2XYZ",
                         "CATEGORY-BAND: 20M",
                         "CATEGORY-MODE: MIXED",
                         "OPERATORS: K2XX N2YY",
                         "QSO: 14000 PH 1985-01-15 1402 W2XYZ 59 A NNJ K2AB 599 NNJ",
                         "QSO: 14000 CW 1985-01-15 1405 W2XYZ 599 A NNJ KA2A/M 579 WNY",
                         "QSO: 14000 CW 1985-01-15 1409 W2XYZ 599 A NNJ W1AW 599 CT",
                         "QSO: 14000 PH 1985-01-15 1411 W2XYZ 59 A NNJ K2ABCD 589 NNJ",
                         "END-OF-LOG:",
                     }));
}

// One contest per exchange kind: the received exchange as the kind gives it.
struct KindCase {
  // Becomes part of the test's name, so it must be unique in the suite and made of letters and
  // digits.
  const char* name;
  int code;
  const char* band;
  std::vector<Qso> qsos;
  // The options passed to the export, in an order that need not be that of the header.
  std::vector<std::string> args;
  // The lines of the whole file without their ends, which crlf() adds before the comparison.
  std::vector<std::string> expected;
};

// The case by its name alone, in the test's name and listing; gtest would
// otherwise show the whole case as bytes.
void PrintTo(const KindCase& k, std::ostream* os) { *os << k.name; }

// Only ties the parameter type to the suite; each test builds its own directory, so cases share
// nothing.
class CabrilloByKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(CabrilloByKind, WholeFile) {
  const KindCase& k = GetParam();
  ContestDir dir(k.code, {k.band});
  for (const Qso& q : k.qsos) dir.log(k.band, q);
  const auto run = dir.run(k.args);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, crlf(k.expected));
  // A second check, independent of the expected text: it would catch a malformed line that had
  // also been typed into the table.
  testing::read_cabrillo(run.out);
}

// GridSquares shows 50 in place of a kHz figure for 6 metres, and --rst-sent replacing the default
// 599. FieldDay gives --rst-sent too, but its lines carry no report, so 599 must not appear; its
// options come in another order than the header, NAME before LOCATION for one. SerialNumbers
// crosses midnight between its two contacts. WpxPrefixes stores no exchange, so its lines end with
// the received report and no blank after it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CabrilloByKind,
    ::testing::Values(
        KindCase{"GridSquares",
                 2,
                 "6",
                 {{"K2AB", "559", "FN20", "CW", at(1999, 6, 12, 18, 30)},
                  {"W3XY", "579", "FM29", "CW", at(1999, 6, 12, 18, 41)}},
                 {"--call", "K1ZZ", "--sent", "FN31", "--rst-sent", "559"},
                 {"START-OF-LOG: 3.0", "CREATED-BY: log_export (contest-logger) 6.0",
                  "CALLSIGN: K1ZZ", "CATEGORY-BAND: 6M", "CATEGORY-MODE: CW",
                  "QSO: 50 CW 1999-06-12 1830 K1ZZ 559 FN31 K2AB 559 FN20",
                  "QSO: 50 CW 1999-06-12 1841 K1ZZ 559 FN31 W3XY 579 FM29", "END-OF-LOG:"}},
        KindCase{"WorldZones",
                 4,
                 "10M",
                 {{"4X4AB", "59", "Z20", "PH", at(2000, 10, 28, 0, 1)},
                  {"JA1XYZ", "57", "Z25", "PH", at(2000, 10, 28, 0, 7)}},
                 {"--call", "K1ZZ", "--contest", "CQ-WW-SSB", "--sent", "5"},
                 {"START-OF-LOG: 3.0", "CREATED-BY: log_export (contest-logger) 6.0",
                  "CONTEST: CQ-WW-SSB", "CALLSIGN: K1ZZ", "CATEGORY-BAND: 10M",
                  "CATEGORY-MODE: SSB", "QSO: 28000 PH 2000-10-28 0001 K1ZZ 59 5 4X4AB 59 20",
                  "QSO: 28000 PH 2000-10-28 0007 K1ZZ 59 5 JA1XYZ 57 25", "END-OF-LOG:"}},
        KindCase{"FieldDay",
                 8,
                 "40",
                 {{"K2AB", "2A", "NNJ", "CW", at(1985, 6, 22, 18, 0), "K2XX"},
                  {"W1AW", "10A", "CT", "PH", at(1985, 6, 22, 18, 3), "K2YY"}},
                 {"--call",
                  "W2XYZ",
                  "--contest",
                  "ARRL-FD",
                  "--sent",
                  "1D NNJ",
                  "--category-operator",
                  "MULTI-OP",
                  "--category-power",
                  "LOW",
                  "--category-station",
                  "PORTABLE",
                  "--club",
                  "Test Radio Club",
                  "--name",
                  "A. Operator",
                  "--location",
                  "NNJ",
                  "--soapbox",
                  "First line.",
                  "--soapbox",
                  "Second line.",
                  "--rst-sent",
                  "599"},
                 {"START-OF-LOG: 3.0", "CREATED-BY: log_export (contest-logger) 6.0",
                  "CONTEST: ARRL-FD", "CALLSIGN: W2XYZ", "CATEGORY-OPERATOR: MULTI-OP",
                  "CATEGORY-BAND: 40M", "CATEGORY-MODE: MIXED", "CATEGORY-POWER: LOW",
                  "CATEGORY-STATION: PORTABLE", "CLUB: Test Radio Club", "LOCATION: NNJ",
                  "NAME: A. Operator", "OPERATORS: K2XX K2YY", "SOAPBOX: First line.",
                  "SOAPBOX: Second line.", "QSO: 7000 CW 1985-06-22 1800 W2XYZ 1D NNJ K2AB 2A NNJ",
                  "QSO: 7000 PH 1985-06-22 1803 W2XYZ 1D NNJ W1AW 10A CT", "END-OF-LOG:"}},
        KindCase{"SerialNumbers",
                 16,
                 "80",
                 {{"K2AB", "599", "S23", "CW", at(1985, 2, 1, 23, 59)},
                  // S1234 is stored as 1234.
                  {"W1AW", "599", "1234", "CW", at(1985, 2, 2, 0, 0)}},
                 {"--call", "W2XYZ", "--sent", "001"},
                 {"START-OF-LOG: 3.0", "CREATED-BY: log_export (contest-logger) 6.0",
                  "CALLSIGN: W2XYZ", "CATEGORY-BAND: 80M", "CATEGORY-MODE: CW",
                  "QSO: 3500 CW 1985-02-01 2359 W2XYZ 599 001 K2AB 599 23",
                  "QSO: 3500 CW 1985-02-02 0000 W2XYZ 599 001 W1AW 599 1234", "END-OF-LOG:"}},
        KindCase{"WpxPrefixes",
                 32,
                 "15",
                 {{"K2AB", "599", "", "CW", at(1985, 5, 25, 1, 2)},
                  {"3DA0XX", "57", "", "PH", at(1985, 5, 25, 1, 4)}},
                 {"--call", "W2XYZ", "--contest", "CQ-WPX-CW", "--sent", "001"},
                 {"START-OF-LOG: 3.0", "CREATED-BY: log_export (contest-logger) 6.0",
                  "CONTEST: CQ-WPX-CW", "CALLSIGN: W2XYZ", "CATEGORY-BAND: 15M",
                  "CATEGORY-MODE: MIXED", "QSO: 21000 CW 1985-05-25 0102 W2XYZ 599 001 K2AB 599",
                  "QSO: 21000 PH 1985-05-25 0104 W2XYZ 59 001 3DA0XX 57", "END-OF-LOG:"}}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return info.param.name; });

TEST(CabrilloExport, TwoBandsInTimeThenBandOrderInUtc) {
  // The list puts 40 before 20 although the first contact is on 20, so the order within a minute
  // can only come from the list.
  ContestDir dir(1, {"40", "20"});
  // 23:58 local on New Year's Eve 1999, five hours behind UTC.
  dir.log("20", {"K2AB", "599", "NNJ", "PH", at(1999, 12, 31, 23, 58)});
  dir.log("40", {"W1AW", "599", "CT", "CW", at(1999, 12, 31, 23, 59)});
  dir.log("20", {"W1AW", "599", "CT", "PH", at(1999, 12, 31, 23, 59)});
  // Logged last on its band but earliest in time, so the export must sort by time and not merely
  // merge the two files.
  dir.log("40", {"K2AB", "599", "NNJ", "CW", at(1999, 12, 31, 23, 57)});
  // The log's clock is five hours behind UTC, so five hours are added: 23:57 on 31 December
  // becomes 04:57 on 1 January.
  const auto run = dir.run({"--call", "N2ZZ", "--sent", "A NNJ", "--utc-offset", "-5"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Contacts on two bands give CATEGORY-BAND: ALL, and CW on one with phone on the other gives
  // MIXED.
  EXPECT_EQ(run.out, crlf({
                         "START-OF-LOG: 3.0",
                         "CREATED-BY: log_export (contest-logger) 6.0",
                         "CALLSIGN: N2ZZ",
                         "CATEGORY-BAND: ALL",
                         "CATEGORY-MODE: MIXED",
                         "QSO: 7000 CW 2000-01-01 0457 N2ZZ 599 A NNJ K2AB 599 NNJ",
                         "QSO: 14000 PH 2000-01-01 0458 N2ZZ 59 A NNJ K2AB 599 NNJ",
                         // Same minute: the band list's order, 40 before 20.
                         "QSO: 7000 CW 2000-01-01 0459 N2ZZ 599 A NNJ W1AW 599 CT",
                         "QSO: 14000 PH 2000-01-01 0459 N2ZZ 59 A NNJ W1AW 599 CT",
                         "END-OF-LOG:",
                     }));
}

TEST(CabrilloExport, DeletedEntryLeavesNumbersOutOfTimeOrder) {
  ContestDir dir(1, {"20"});
  dir.log("20", {"K2AA", "599", "NNJ", "PH", at(1985, 1, 15, 14, 0)});
  dir.log("20", {"K2BB", "599", "NNJ", "PH", at(1985, 1, 15, 14, 1)});
  dir.log("20", {"K2CC", "599", "NNJ", "PH", at(1985, 1, 15, 14, 2)});
  // Shares its minute with K2EE on purpose: after the removal, only the entry number can decide
  // which of the two comes first.
  dir.log("20", {"K2DD", "599", "NNJ", "PH", at(1985, 1, 15, 14, 3)});
  dir.log("20", {"K2EE", "599", "NNJ", "PH", at(1985, 1, 15, 14, 3)});
  // Entry 5 (K2EE) becomes entry 2; the old marker stays in record 6.
  dir.remove("20", 2);
  const auto run = dir.run({"--call", "N2ZZ", "--sent", "A NNJ"});
  EXPECT_EQ(run.status, 0) << run.err;
  // K2EE now precedes K2DD although it was logged after it, because entry 2 comes before entry 4
  // within the same minute.
  EXPECT_EQ(run.out, crlf({
                         "START-OF-LOG: 3.0",
                         "CREATED-BY: log_export (contest-logger) 6.0",
                         "CALLSIGN: N2ZZ",
                         "CATEGORY-BAND: 20M",
                         "CATEGORY-MODE: SSB",
                         "QSO: 14000 PH 1985-01-15 1400 N2ZZ 59 A NNJ K2AA 599 NNJ",
                         "QSO: 14000 PH 1985-01-15 1402 N2ZZ 59 A NNJ K2CC 599 NNJ",
                         // Same minute: entry 2 (moved K2EE) before entry 4.
                         "QSO: 14000 PH 1985-01-15 1403 N2ZZ 59 A NNJ K2EE 599 NNJ",
                         "QSO: 14000 PH 1985-01-15 1403 N2ZZ 59 A NNJ K2DD 599 NNJ",
                         "END-OF-LOG:",
                     }));
}

TEST(CabrilloExport, EmptyBandsGiveHeaderOnly) {
  ContestDir dir(1, {"20", "NOSUCH"});  // an unknown band without contacts needs no frequency
  const auto run = dir.run({"--call", "N2ZZ", "--sent", "A NNJ"});
  EXPECT_EQ(run.status, 0) << run.err;
  // With no contact there is no single band or mode to name, so the fallbacks ALL and MIXED stand,
  // and no OPERATORS line is written.
  EXPECT_EQ(run.out,
            crlf({"START-OF-LOG: 3.0", "CREATED-BY: log_export (contest-logger) 6.0",
                  "CALLSIGN: N2ZZ", "CATEGORY-BAND: ALL", "CATEGORY-MODE: MIXED", "END-OF-LOG:"}));
}

TEST(BandFrequencies, UnknownBandIsAnErrorUntilItsFrequencyIsGiven) {
  ContestDir dir(1, {"SIX"});
  dir.log("SIX", {"K2AB", "599", "NNJ", "CW", at(1985, 1, 15, 14, 2)});
  auto run = dir.run({"--call", "N2ZZ", "--sent", "A NNJ"});
  EXPECT_EQ(run.status, 1);
  // The error comes before any text is produced, so standard output stays empty and not cut short.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "log_export: band SIX (HMSIX.DAT) is not a band name this program knows; give its "
            "frequency with --band-freq SIX=KHZ\n");

  // The name is given in small letters to show that it matches SIX all the same. 50125 kHz lies in
  // the 6 metre band, which Cabrillo writes as 50.
  run = dir.run({"--call", "N2ZZ", "--sent", "A NNJ", "--band-freq", "six=50125"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("CATEGORY-BAND: 6M\r\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("QSO: 50 CW 1985-01-15 1402 N2ZZ 599 A NNJ K2AB 599 NNJ\r\n"),
            std::string::npos)
      << run.out;

  // No --call here, since only Cabrillo requires one. ADIF keeps the exact frequency, 50.125 MHz,
  // whose six characters give the length in FREQ:6.
  run = dir.run({"--format", "adif", "--band-freq", "SIX=50125"});
  EXPECT_NE(run.out.find("<BAND:2>6M <FREQ:6>50.125 "), std::string::npos) << run.out;
}

// Fault: bands named by their lower edge in MHz (7, 14, 28) were unknown
// to the export, which asked for --band-freq for each.
TEST(BandFrequencies, BandsNamedByTheirEdgeInMegahertz) {
  ContestDir dir(1, {"7", "14", "28"});
  dir.log("7", {"K2AB", "599", "NNJ", "CW", at(1985, 1, 15, 14, 2)});
  dir.log("14", {"K2AB", "599", "NNJ", "CW", at(1985, 1, 15, 14, 3)});
  dir.log("28", {"K2AB", "599", "NNJ", "CW", at(1985, 1, 15, 14, 4)});
  // No --band-freq is passed, so success already shows that all three names are known.
  const auto run = dir.run({"--call", "N2ZZ", "--sent", "A NNJ"});
  EXPECT_EQ(run.status, 0) << run.err;
  const auto file = testing::read_cabrillo(run.out);
  // An assertion that ends the test, because the lines below index into the list.
  ASSERT_EQ(file.qsos.size(), 3u);
  // The first field of a QSO line is its frequency, here the lower edge of the band in kHz.
  EXPECT_EQ(file.qsos[0][0], "7000");
  EXPECT_EQ(file.qsos[1][0], "14000");
  EXPECT_EQ(file.qsos[2][0], "28000");
}

TEST(CabrilloReader, CatchesWhatASponsorsCheckerRefuses) {
  // The reader itself: QSO lines of unequal fields, a control character,
  // a line end without CR, no END-OF-LOG.
  const std::string head = "START-OF-LOG: 3.0\r\nCALLSIGN: N2ZZ\r\n";
  // The macro passes only if the reader reports exactly one failure and its text contains the
  // given words. The second QSO line here is one field short.
  EXPECT_NONFATAL_FAILURE(
      testing::read_cabrillo(head + "QSO: 14000 PH 1985-01-15 1400 N2ZZ 59 K2AA 59\r\n"
                                    "QSO: 14000 PH 1985-01-15 1401 N2ZZ 59 K2BB\r\n"
                                    "END-OF-LOG:\r\n"),
      "other fields than the first");
  // The head has two lines, so the line with the Backspace in it is the third.
  EXPECT_NONFATAL_FAILURE(testing::read_cabrillo(head + "OPERATORS: W2XY\bZ\r\nEND-OF-LOG:\r\n"),
                          "line 3");
  EXPECT_NONFATAL_FAILURE(testing::read_cabrillo(head + "END-OF-LOG:\n"), "without CR LF");
  // The head alone is well formed line by line; what it lacks is the closing tag.
  EXPECT_NONFATAL_FAILURE(testing::read_cabrillo(head), "END-OF-LOG:");
}

TEST(BadEntries, ReportedByBandAndEntryAndSkipped) {
  // Five entries, of which the first and last are good, so the file must go on after a run of bad
  // ones.
  ContestDir dir(1, {"20"});
  dir.log("20", {"K2AA", "599", "NNJ", "PH", at(1985, 1, 15, 14, 0)});
  // MANUAL time mode before any time was typed: five blanks.
  dir.log_manual("20", {"K2BB", "599", "NNJ", "PH", at(1985, 1, 15, 14, 1)}, "");
  // 9999 typed as a manual time gives 99:99.
  dir.log_manual("20", {"K2CC", "599", "NNJ", "PH", at(1985, 1, 15, 14, 2)}, "99:99");
  // 1985 was not a leap year, so the date is well shaped and still refused.
  dir.log("20", {"K2DD", "599", "NNJ", "PH", at(1985, 2, 29, 14, 3)});  // no such day
  dir.log("20", {"K2EE", "599", "NNJ", "PH", at(1985, 1, 15, 14, 4)});
  // One report for each bad entry, in entry order, quoting the date and time as stored so that the
  // user can find the contact.
  const std::string reports =
      "log_export: band 20 (HM20.DAT), entry 2: date \"01-15-85\" or time \"     \" cannot be "
      "read; skipped\n"
      "log_export: band 20 (HM20.DAT), entry 3: date \"01-15-85\" or time \"99:99\" cannot be "
      "read; skipped\n"
      "log_export: band 20 (HM20.DAT), entry 4: date \"02-29-85\" or time \"14:03\" cannot be "
      "read; skipped\n";
  const std::string file = crlf({
      "START-OF-LOG: 3.0",
      "CREATED-BY: log_export (contest-logger) 6.0",
      "CALLSIGN: N2ZZ",
      "CATEGORY-BAND: 20M",
      "CATEGORY-MODE: SSB",
      "QSO: 14000 PH 1985-01-15 1400 N2ZZ 59 A NNJ K2AA 599 NNJ",
      "QSO: 14000 PH 1985-01-15 1404 N2ZZ 59 A NNJ K2EE 599 NNJ",
      "END-OF-LOG:",
  });
  auto run = dir.run({"--call", "N2ZZ", "--sent", "A NNJ"});
  // Status 1 signals that entries were left out; the file is written in full all the same, as the
  // check of the output below shows.
  EXPECT_EQ(run.status, 1);
  // The warnings about the header come after the reports of skipped entries.
  EXPECT_EQ(run.err, reports + testing::kNoContestWarning + testing::kNoCategoryWarning);
  EXPECT_EQ(run.out, file);

  // --skip-bad changes the exit status alone: the reports and the file are the same as before.
  run = dir.run({"--call", "N2ZZ", "--sent", "A NNJ", "--skip-bad"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, reports + testing::kNoContestWarning + testing::kNoCategoryWarning);
  EXPECT_EQ(run.out, file);
}

TEST(ContestFiles, MissingBandLogFileIsAnErrorAndNothingIsCreated) {
  ContestDir dir(1, {"20", "15"});
  // Asserted, because with the file still there the rest of the test would prove nothing.
  ASSERT_EQ(::unlink(dir.tc.dir.file("HM15.DAT").c_str()), 0);
  const auto run =
      dir.run({"--call", "N2ZZ", "--sent", "A NNJ"});  // run() checks nothing was created
  EXPECT_EQ(run.status, 1);
  // Band 20 is intact and listed first, yet nothing of it is written: one missing band ends the
  // whole export.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "log_export: band 15: band log file HM15.DAT not found\n");
}

// A band whose clean-up was cut off may be half rewritten: it is not
// exported until log_cleanup has put it back.
TEST(ContestFiles, BandOfAnInterruptedCleanUpIsAnError) {
  ContestDir dir(1, {"20", "15"});
  // The band's own bytes stay as they were made, so it is the journal alone that stops the export.
  const std::string band = dir.tc.dir.read("HM15.DAT");
  // The journal names HM15.DAT and saves it whole from offset 0, as if the clean-up had been cut
  // off during its rewriting.
  dir.tc.dir.write(
      "CLEANUP$.TMP",
      contest::journal_bytes(
          {.file = "HM15.DAT", .old_length = band.size(), .offset = 0, .saved = band}));
  const auto run = dir.run({"--call", "N2ZZ", "--sent", "A NNJ"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  // Only the band named in the journal is blamed; band 20, read before it, passes the same check.
  EXPECT_EQ(run.err,
            "log_export: band 15: band log file HM15.DAT was left half rewritten by an "
            "interrupted clean-up: run log_cleanup\n");
}

TEST(ContestFiles, MissingOrUnfinishedContestFile) {
  // A bare directory and a direct call of run_log_export, because ContestDir would set up a
  // finished contest.
  console::testing::TempDir empty;
  std::ostringstream out, err;
  EXPECT_EQ(
      run_log_export({"--call", "N2ZZ", "--sent", "A NNJ", "--dir", empty.path()}, out, err, {}),
      1);
  EXPECT_EQ(err.str(), "log_export: HAMDES.DAT not found: this is not a contest directory\n");

  // The file now exists but stops after two values, which must give the message about an
  // unfinished setup and not the one about a missing file.
  empty.write("HAMDES.DAT", contest::testing::text_content({"TEST", " 0 "}));
  // Clears the first run's message so that the next comparison sees the second alone. The output
  // stream is not cleared, so its check at the end covers both runs.
  err.str("");
  EXPECT_EQ(
      run_log_export({"--call", "N2ZZ", "--sent", "A NNJ", "--dir", empty.path()}, out, err, {}),
      1);
  EXPECT_EQ(err.str(),
            "log_export: HAMDES.DAT ends before its settings: the contest setup was not "
            "finished\n");
  EXPECT_EQ(out.str(), "");
}

TEST(ContestFiles, BandLogFileReadOnDiskIsLeftAsItWas) {
  // A file without its marker ends where its bytes end, like the logger's
  // load; the bytes on disk stay as they are (run() compares them).
  ContestDir dir(1, {"20"});
  dir.log("20", {"K2AA", "599", "NNJ", "PH", at(1985, 1, 15, 14, 0)});
  std::string bytes = dir.tc.dir.read("HM20.DAT");
  // A record takes 55 bytes with its status byte first, so index 55 is the status of the second
  // record, where the marker stood.
  bytes[55] = ' ';  // the marker gone: entry 2 is a copy of entry 1
  // Cut to 110 bytes, two whole records, so that only the end of the file can end the log.
  dir.tc.dir.write("HM20.DAT", bytes.substr(0, 110));
  auto run = dir.run({"--call", "N2ZZ", "--sent", "A NNJ"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Both copies are written: equal contacts within one file are not merged, and the second line is
  // directly followed by the end of the log.
  EXPECT_NE(run.out.find("QSO: 14000 PH 1985-01-15 1400 N2ZZ 59 A NNJ K2AA 599 NNJ\r\n"
                         "QSO: 14000 PH 1985-01-15 1400 N2ZZ 59 A NNJ K2AA 599 NNJ\r\nEND-OF-LOG:"),
            std::string::npos)
      << run.out;
  // No skipped entry may be reported, as both records are readable.
  EXPECT_EQ(run.err.find("entry"), std::string::npos) << run.err;

  // Zero bytes inside the file are records all the same: 22 of them after
  // the two entries are entries with unreadable dates, reported, the first
  // 20 by number and the rest counted.
  const std::size_t record = contest::testing::kRecordBytes;
  // The zero records become entries 3 to 24, after the two good ones.
  dir.tc.dir.write("HM20.DAT", bytes.substr(0, 2 * record) + std::string(22 * record, '\0'));
  run = dir.run({"--call", "N2ZZ", "--sent", "A NNJ"});
  EXPECT_EQ(run.status, 1);
  // Entries 3 to 22 make up the 20 reported by number. Entries 23 and 24 are left for the closing
  // count, which therefore says 2 more.
  EXPECT_NE(run.err.find("entry 3: date"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("entry 22: date"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("entry 23: date"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("log_export: 2 more entries skipped\n"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace contest_export
