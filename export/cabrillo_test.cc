// Cabrillo files as a sponsor's robot takes them: every header tag an
// option gives, the categories' values checked on the command line, the
// warnings for what a robot needs, and calls in capitals. The files are
// read back by the Cabrillo 3.0 reader of export/testing/cabrillo_reader.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "contest/testing/file_bytes.h"
#include "export/testing/cabrillo_reader.h"
#include "export/testing/contest_dir.h"

namespace contest_export {
namespace {

using testing::at;
using testing::ContestDir;
using testing::crlf;
using testing::read_cabrillo_3;

// Puts each problem on a line of its own, for the text of a failed expectation.
std::string joined(const std::vector<std::string>& problems) {
  std::string out;
  for (const std::string& p : problems) out += p + "\n";
  return out;
}

// A Field Day log with every header option, given in small letters where
// the format wants capitals.
TEST(CabrilloHeader, FieldDayLogWithEveryHeaderOption) {
  // The two entries lie on different bands and in different modes, CW and PH, so ALL and MIXED
  // below fit what was logged.
  ContestDir dir(8, {"40", "20"});
  // The last field is the operator at the key. Both entries have one, yet the OPERATORS line
  // expected below is the one from --operators, host mark included, which shows that the option
  // wins over the logged calls.
  dir.log("40", {"K2AB", "2A", "NNJ", "CW", at(2026, 6, 27, 18, 0), "K2XX"});
  dir.log("20", {"W1AW", "10A", "CT", "PH", at(2026, 6, 27, 18, 3), "W2XYZ"});
  // Values are given in a form that differs from the written one wherever the tag changes them:
  // small letters for choices, grid and calls, a leading zero in the score, two blanks between the
  // operators. Text values such as the club and the address must come out exactly as typed.
  const auto run = dir.run({"--call",
                            "w2xyz",
                            "--contest",
                            "ARRL-FD",
                            "--sent",
                            "1d nnj",
                            "--category-operator",
                            "multi-op",
                            "--category-assisted",
                            "Non-Assisted",
                            "--category-band",
                            "all",
                            "--category-mode",
                            "mixed",
                            "--category-power",
                            "low",
                            "--category-station",
                            "portable",
                            "--category-time",
                            "24-hours",
                            "--category-transmitter",
                            "two",
                            "--category-overlay",
                            "classic",
                            "--certificate",
                            "no",
                            "--claimed-score",
                            "01234",
                            "--club",
                            "Test Radio Club",
                            "--location",
                            "NNJ",
                            "--grid-locator",
                            "fn20xa",
                            "--name",
                            "A. Operator",
                            "--email",
                            "w2xyz@example.org",
                            "--address",
                            "1 Main Street",
                            "--address",
                            "Apartment 2",
                            "--address-city",
                            "Newark",
                            "--address-state-province",
                            "NJ",
                            "--address-postalcode",
                            "07101",
                            "--address-country",
                            "USA",
                            "--operators",
                            "w2xyz  @k2xx",
                            "--soapbox",
                            "First line.",
                            "--soapbox",
                            "Second line."});
  EXPECT_EQ(run.status, 0) << run.err;
  // Both CONTEST and CATEGORY-OPERATOR are given, so not even a warning may appear.
  EXPECT_EQ(run.err, "");
  // The whole file is compared, so this also fixes the order of the tags: CONTEST and CALLSIGN
  // first, then the rows of the tag table from top to bottom. Moving a row there means moving its
  // line here. Repeated options, ADDRESS and SOAPBOX, keep the order in which they were given.
  EXPECT_EQ(run.out, crlf({"START-OF-LOG: 3.0",
                           "CREATED-BY: log_export (contest-logger) 6.0",
                           "CONTEST: ARRL-FD",
                           "CALLSIGN: W2XYZ",
                           "CATEGORY-OPERATOR: MULTI-OP",
                           "CATEGORY-ASSISTED: NON-ASSISTED",
                           "CATEGORY-BAND: ALL",
                           "CATEGORY-MODE: MIXED",
                           "CATEGORY-POWER: LOW",
                           "CATEGORY-STATION: PORTABLE",
                           "CATEGORY-TIME: 24-HOURS",
                           "CATEGORY-TRANSMITTER: TWO",
                           "CATEGORY-OVERLAY: CLASSIC",
                           "CERTIFICATE: NO",
                           "CLAIMED-SCORE: 1234",
                           "CLUB: Test Radio Club",
                           "LOCATION: NNJ",
                           "GRID-LOCATOR: FN20XA",
                           "NAME: A. Operator",
                           "EMAIL: w2xyz@example.org",
                           "ADDRESS: 1 Main Street",
                           "ADDRESS: Apartment 2",
                           "ADDRESS-CITY: Newark",
                           "ADDRESS-STATE-PROVINCE: NJ",
                           "ADDRESS-POSTALCODE: 07101",
                           "ADDRESS-COUNTRY: USA",
                           "OPERATORS: W2XYZ @K2XX",
                           "SOAPBOX: First line.",
                           "SOAPBOX: Second line.",
                           "QSO: 7000 CW 2026-06-27 1800 W2XYZ 1D NNJ K2AB 2A NNJ",
                           "QSO: 14000 PH 2026-06-27 1803 W2XYZ 1D NNJ W1AW 10A CT",
                           "END-OF-LOG:"}));
  // The 2 is the number of sent fields on a QSO line, here the class 1D and the section NNJ.
  const testing::CabrilloLog log = read_cabrillo_3(run.out, 2);
  EXPECT_EQ(log.problems, std::vector<std::string>{}) << joined(log.problems);
  // An ASSERT, since the next line indexes the second QSO and must not run on a shorter list.
  ASSERT_EQ(log.qsos.size(), 2u);
  EXPECT_EQ(log.qsos[1].received, (std::vector<std::string>{"10A", "CT"}));
}

// A serial-number log and a sections log on two bands, each read back
// with the fields of its exchange on every QSO line.
TEST(CabrilloHeader, SerialNumberAndSectionsLogsPassTheReader) {
  // `sent_fields` counts the report that the export puts in front as well as the words of --sent:
  // "599 001" makes 2. `received` is what the QSO line must show, which is not always what was
  // logged.
  struct Case {
    const char* name;
    int code;
    std::vector<testing::Qso> qsos;
    std::vector<std::string> args;
    std::size_t sent_fields;
    std::vector<std::vector<std::string>> received;
  };
  // A serial number logged as S1 or S17 must come out as the bare number, 1 or 17, while 1234
  // stands unchanged. The first log also runs past midnight, so its order cannot be told from the
  // time of day alone. The second has a portable call, whose slash must survive.
  const Case cases[] = {
      {"serial numbers",
       16,
       {{"K2AB", "599", "S1", "CW", at(2026, 2, 1, 23, 59)},
        {"G4ABC", "579", "1234", "CW", at(2026, 2, 2, 0, 1)},
        {"W1AW", "59", "S17", "PH", at(2026, 2, 2, 0, 2)}},
       {"--contest", "RSGB-SPRING", "--sent", "001", "--category-operator", "single-op"},
       2,
       {{"599", "1"}, {"579", "1234"}, {"59", "17"}}},
      {"sections",
       1,
       {{"K2AB", "599", "NNJ", "CW", at(2026, 1, 15, 14, 2)},
        {"VE3XYZ", "57", "ONS", "PH", at(2026, 1, 15, 14, 5)},
        {"KA2A/M", "589", "WNY", "CW", at(2026, 1, 15, 14, 9)}},
       {"--contest", "ARRL-SS-CW", "--sent", "ENY", "--category-operator", "SINGLE-OP",
        "--category-power", "high"},
       2,
       {{"599", "NNJ"}, {"57", "ONS"}, {"589", "WNY"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContestDir dir(c.code, {"80", "40"});
    // The second QSO goes to the other band's file although it lies between the other two in time.
    // Writing band by band would give the QSOs as 0, 2, 1, so the comparison by index below passes
    // only if the export merges the bands by date and time.
    for (std::size_t i = 0; i < c.qsos.size(); ++i) dir.log(i == 1 ? "40" : "80", c.qsos[i]);
    std::vector<std::string> args = {"--call", "W2XYZ"};
    // The options of the case follow the call sign that both cases share.
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = dir.run(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const testing::CabrilloLog log = read_cabrillo_3(run.out, c.sent_fields);
    EXPECT_EQ(log.problems, std::vector<std::string>{}) << joined(log.problems) << run.out;
    // Stops here on a wrong count, because the loop below uses one index for three lists.
    ASSERT_EQ(log.qsos.size(), c.received.size()) << run.out;
    for (std::size_t i = 0; i < log.qsos.size(); ++i) {
      EXPECT_EQ(log.qsos[i].received, c.received[i]) << i;
      EXPECT_EQ(log.qsos[i].call, c.qsos[i].call) << i;
    }
    EXPECT_EQ(log.value("CATEGORY-OPERATOR"), "SINGLE-OP");
    // No --category-band is given: this is the default for a log with more than one band worked.
    EXPECT_EQ(log.value("CATEGORY-BAND"), "ALL");
  }
}

// Fault: --category-operator SINGLE went into the file as it was, and a
// sponsor's robot refused the log ("expecting one of SINGLE-OP, MULTI-OP,
// CHECKLOG"). A value the format does not list is a usage error naming the
// values it does, and nothing is written.
TEST(CabrilloHeader, ValueTheFormatDoesNotListIsAUsageError) {
  // The log holds a good entry, so the empty output expected below comes from the refused option
  // and not from a lack of QSOs.
  ContestDir dir(1, {"20"});
  dir.log("20", {"K2AB", "599", "NNJ", "PH", at(2026, 1, 15, 14, 2)});
  // `option` is a list of arguments, so that a case can use "--name=value", a separate value or
  // the same option several times.
  struct Case {
    std::vector<std::string> option;
    std::string message;
  };
  // Most messages come from take_header_value. An empty choice is an error, as the choice is
  // checked before an empty value is let go; 46 characters are one more than an address line
  // takes; the comma in "K2XX, N2YY" stays on the first word and is no call sign character. PH is
  // the mode of a QSO line but not of the category, which says SSB. "--cat" begins several option
  // names, so it picks none.
  const Case cases[] = {
      {{"--category-operator", "SINGLE"},
       "--category-operator must be SINGLE-OP, MULTI-OP or CHECKLOG, not 'SINGLE'"},
      {{"--category-assisted=yes"},
       "--category-assisted must be ASSISTED or NON-ASSISTED, not 'yes'"},
      {{"--category-band", "30M"},
       "--category-band must be ALL, 160M, 80M, 40M, 20M, 15M, 10M, 6M, 4M, 2M, 222, 432, 902, "
       "1.2G, 2.3G, 3.4G, 5.7G, 10G, 24G, 47G, 75G, 123G, 134G, 241G, LIGHT, VHF-3-BAND or "
       "VHF-FM-ONLY, not '30M'"},
      {{"--category-mode", "PH"},
       "--category-mode must be CW, DIGI, FM, RTTY, SSB or MIXED, not 'PH'"},
      {{"--category-power", "QRO"}, "--category-power must be HIGH, LOW or QRP, not 'QRO'"},
      {{"--category-station", "HOME"},
       "--category-station must be DISTRIBUTED, FIXED, MOBILE, PORTABLE, ROVER, ROVER-LIMITED, "
       "ROVER-UNLIMITED, EXPEDITION, HQ, SCHOOL or EXPLORER, not 'HOME'"},
      {{"--category-time", "24"},
       "--category-time must be 6-HOURS, 8-HOURS, 12-HOURS or 24-HOURS, not '24'"},
      {{"--category-transmitter", "1"},
       "--category-transmitter must be ONE, TWO, LIMITED, UNLIMITED or SWL, not '1'"},
      {{"--category-overlay", "YL"},
       "--category-overlay must be CLASSIC, ROOKIE, TB-WIRES, YOUTH, NOVICE-TECH or OVER-50, not "
       "'YL'"},
      {{"--category-operator="},
       "--category-operator must be SINGLE-OP, MULTI-OP or CHECKLOG, not ''"},
      {{"--certificate", "maybe"}, "--certificate must be YES or NO, not 'maybe'"},
      {{"--claimed-score", "12k"}, "--claimed-score needs a whole number, not '12k'"},
      {{"--claimed-score", "-5"}, "--claimed-score needs a whole number, not '-5'"},
      {{"--grid-locator", "FN2"},
       "--grid-locator needs a grid square such as FN20 or FN20XA, not 'FN2'"},
      {{"--grid-locator", "ZZ20"},
       "--grid-locator needs a grid square such as FN20 or FN20XA, not 'ZZ20'"},
      {{"--operators", "K2XX, N2YY"},
       "--operators needs call signs separated by blanks, not 'K2XX, N2YY'"},
      {{"--email", "a b@example.org"}, "option '--email' needs one word without blanks"},
      {{"--address", std::string(46, 'x')}, "--address takes at most 45 characters, not 46"},
      {{"--address", "1", "--address", "2", "--address", "3", "--address", "4", "--address", "5",
        "--address", "6", "--address", "7"},
       "--address may be given at most 6 times"},
      {{"--club", "A\tB"}, "option '--club': control characters are not allowed"},
      {{"--cat", "LOW"}, "option '--cat' is ambiguous"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Everything else the export needs is here, so the option under test is the only thing to
    // complain about.
    std::vector<std::string> args = {"--call", "W2XYZ", "--sent", "NNJ"};
    args.insert(args.end(), c.option.begin(), c.option.end());
    const auto run = dir.run(args);
    // Status 2 marks a usage error, apart from the 1 for skipped entries and the 0 of a run that
    // only warns.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // Compared in full: the missing contest, and in most cases the missing category, bring no
    // warning, as the run ends at the usage error.
    EXPECT_EQ(run.err, "log_export: " + c.message + " (see 'log_export --help')\n");
  }
}

// The reader itself refuses what a robot refuses.
TEST(CabrilloHeader, ReaderCatchesWhatARobotRefuses) {
  const std::string head =
      "START-OF-LOG: 3.0\r\nCREATED-BY: x\r\nCONTEST: ARRL-FD\r\nCALLSIGN: W2XYZ\r\n";
  // A good line with two sent fields, 1D and NNJ, matching the 2 passed to the reader below.
  const std::string qso = "QSO: 7000 CW 2026-06-27 1800 W2XYZ 1D NNJ K2AB 2A NNJ\r\n";
  struct Case {
    std::string text, problem;
  };
  const Case cases[] = {
      {head + "CATEGORY-OPERATOR: SINGLE\r\n" + qso + "END-OF-LOG:\r\n",
       "line 5: CATEGORY-OPERATOR 'SINGLE': expecting one of SINGLE-OP, MULTI-OP, CHECKLOG"},
      {head + qso + "END-OF-LOG:\r\n", "line 0: no CATEGORY-OPERATOR"},
      {head + "CATEGORY-OPERATOR: CHECKLOG\r\nCATEGORY-CLASS: A\r\n" + qso + "END-OF-LOG:\r\n",
       "line 6: unknown tag CATEGORY-CLASS"},
      {head + "CATEGORY-OPERATOR: CHECKLOG\r\n" + qso +
           "QSO: 7000 CW 2026-06-27 1801 W2XYZ 1D NNJ W1AW 2A\r\nEND-OF-LOG:\r\n",
       "line 7: a QSO line of other fields than the first"},
      {head + "CATEGORY-OPERATOR: CHECKLOG\r\n" +
           "QSO: 7000 CW 2026-06-31 1800 W2XYZ 1D NNJ K2AB 2A NNJ\r\nEND-OF-LOG:\r\n",
       "line 6: date '2026-06-31'"},
      {head + "CATEGORY-OPERATOR: CHECKLOG\r\n" +
           "QSO: 7000 CW 2026-06-27 1800 W2XYZ 1D NNJ k2ab 2a nnj\r\nEND-OF-LOG:\r\n",
       "line 6: call 'k2ab'"},
      {head + "CATEGORY-OPERATOR: CHECKLOG\r\nCLAIMED-SCORE: many\r\n" + qso + "END-OF-LOG:\r\n",
       "line 6: CLAIMED-SCORE is no number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    const auto problems = read_cabrillo_3(c.text, 2).problems;
    // Looks for the expected problem among those reported, so a case still passes if the reader
    // finds more to say about the same text.
    EXPECT_NE(std::find(problems.begin(), problems.end(), c.problem), problems.end())
        << joined(problems);
  }
}

// A robot needs CONTEST and CATEGORY-OPERATOR: without them the file is
// written all the same, with a warning for each, and the status stays 0.
TEST(CabrilloHeader, MissingContestAndCategoryAreWarnedAbout) {
  // One good entry, so that the warnings are all that can appear in the error output.
  ContestDir dir(1, {"20"});
  dir.log("20", {"K2AB", "599", "NNJ", "PH", at(2026, 1, 15, 14, 2)});
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The four ways of giving or leaving out the two tags. With both missing, the contest is named
  // first, the order in which missing_header_warnings adds them.
  const Case cases[] = {
      {{}, testing::kNoContestWarning + testing::kNoCategoryWarning},
      {{"--contest", "ARRL-SS-SSB"}, testing::kNoCategoryWarning},
      {{"--category-operator", "checklog"}, testing::kNoContestWarning},
      {{"--contest", "ARRL-SS-SSB", "--category-operator", "checklog"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--call", "W2XYZ", "--sent", "NNJ"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = dir.run(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, c.err);
    // Only NNJ was given as sent, and the 59 in front of it is the export's own report for PH. The
    // received 599 stays as logged, although the mode is PH.
    EXPECT_NE(run.out.find("QSO: 14000 PH 2026-01-15 1402 W2XYZ 59 NNJ K2AB 599 NNJ\r\n"),
              std::string::npos);
  }
  // ADIF has no such header.
  const auto adif = dir.run({"--format", "adif"});
  // The run also gives neither --call nor --sent, and still nothing may be reported.
  EXPECT_EQ(adif.err, "");
}

// Fault: a log on one band that Cabrillo has no category for (30 m, 17 m)
// was written with CATEGORY-BAND: 30M, which a robot refuses. It enters
// as ALL.
TEST(CabrilloHeader, OneBandWithoutACategoryEntersAsAll) {
  // 30, 17 and 12 are absent from the CATEGORY-BAND choices. 20 is there as the opposite case:
  // without it, an export that wrote ALL for every log would pass.
  for (const char* band : {"30", "17", "12", "20"}) {
    SCOPED_TRACE(band);
    ContestDir dir(1, {band});
    dir.log(band, {"K2AB", "599", "NNJ", "CW", at(2026, 1, 15, 14, 2)});
    const auto run = dir.run({"--call", "W2XYZ", "--sent", "NNJ"});
    // The problems are not looked at, since these runs give no CATEGORY-OPERATOR and the reader
    // would report that. Only the band category matters here.
    const testing::CabrilloLog log = read_cabrillo_3(run.out, 2);
    EXPECT_EQ(log.value("CATEGORY-BAND"), std::string(band) == "20" ? "20M" : "ALL");
  }
}

// Fault: a band log file edited by hand held small letters, and the export
// wrote them so (a call "k2ab" a robot does not match, a mode "cw" left out
// as a bad entry). Calls, exchanges, modes and operator calls are written
// in capitals in both files.
TEST(CallsInCapitals, WhateverTheBandLogFileHolds) {
  using namespace contest::testing;
  // The entries are logged in capitals and then overwritten in place, which leaves the rest of
  // each record as logged. patch() takes the entry number, counted from 1, the offset in the entry
  // and the new bytes.
  ContestDir dir(8, {"20"});
  dir.log("20", {"K2AB", "2A", "NNJ", "CW", at(2026, 6, 27, 18, 0), "K2XX"});
  dir.log("20", {"KA2A/M", "10A", "WNY", "PH", at(2026, 6, 27, 18, 1), "N2YY"});
  // The call is stored in two parts, so K2AB takes two patches, one for the prefix and one for the
  // suffix.
  dir.patch("20", 1, kPrefixOffset, "k2");
  dir.patch("20", 1, kSuffixOffset, "ab");
  dir.patch("20", 1, kExchangeOffset, "nnj");
  dir.patch("20", 1, kRstOffset, "2a");
  // The mode lies three bytes after the start of the RST field, which in this contest holds the
  // class.
  dir.patch("20", 1, kRstOffset + 3, "cw");
  dir.patch("20", 1, kOperatorOffset, "k2xx");
  // Changes one letter only, so this call mixes small letters and capitals.
  dir.patch("20", 2, kSuffixOffset, "a");
  dir.patch("20", 2, kRstOffset + 3, "ph");
  // A sent report is given on purpose: Field Day exchanges class and section, so the 599 must not
  // turn up in the QSO lines below.
  const auto run = dir.run({"--call", "w2xyz", "--sent", "1d nnj", "--rst-sent", "599"});
  EXPECT_EQ(run.status, 0) << run.err;
  // One search for three lines in a row, so OPERATORS must stand right before the first QSO. With
  // no --operators given it lists the logged operators, and the one patched to small letters must
  // appear as K2XX.
  EXPECT_NE(run.out.find("OPERATORS: K2XX N2YY\r\n"
                         "QSO: 14000 CW 2026-06-27 1800 W2XYZ 1D NNJ K2AB 2A NNJ\r\n"
                         "QSO: 14000 PH 2026-06-27 1801 W2XYZ 1D NNJ KA2A/M 10A WNY\r\n"),
            std::string::npos)
      << run.out;
  // The same patched file in the other format, with the station's call in small letters too.
  const auto adif = dir.run({"--format", "adif", "--call", "w2xyz"});
  EXPECT_EQ(adif.status, 0) << adif.err;
  EXPECT_NE(adif.out.find("<CALL:4>K2AB "), std::string::npos) << adif.out;
  // The number in each tag is the length of its value: "2A NNJ" has 6 characters. SRX_STRING
  // repeats the class and the section together, so the capitals must reach both the single fields
  // and the joined one.
  EXPECT_NE(adif.out.find("<MODE:2>CW <CLASS:2>2A <ARRL_SECT:3>NNJ <SRX_STRING:6>2A NNJ "
                          "<OPERATOR:4>K2XX <STATION_CALLSIGN:5>W2XYZ"),
            std::string::npos)
      << adif.out;
  EXPECT_NE(adif.out.find("<CALL:6>KA2A/M "), std::string::npos) << adif.out;
}

}  // namespace
}  // namespace contest_export
