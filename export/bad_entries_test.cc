// Entries that cannot stand in a submission file: reported by band and
// entry number and left out, never written as they are or with a part made
// up. Both files are read back by the readers of
// export/testing/file_readers.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contest/testing/file_bytes.h"
#include "export/testing/contest_dir.h"
#include "export/testing/file_readers.h"

namespace contest_export {
namespace {

using testing::as_map;
using testing::ContestDir;
using testing::crlf;
using testing::Qso;
using testing::read_adif;
using testing::read_cabrillo;

console::DateTime at(int hour, int minute) { return {1985, 1, 15, hour, minute, 0, 0}; }

using contest::testing::kExchangeOffset;
using contest::testing::kPrefixOffset;
using contest::testing::kRstOffset;
using contest::testing::kSuffixOffset;

// Fault: control characters and bytes outside printable ASCII in logged
// data went into both files as they were: "OPERATORS: W2XY^HZ" and
// "<OPERATOR:6>W2XY^HZ" after the operator typed W2XY, Backspace, Z (the
// logger keeps every key of the operator call sign, Backspace included), and
// a call holding byte 0x82 from a hand-edited file.
TEST(ControlBytesInLoggedData, BackspacesAppliedOtherBytesMakeBadEntries) {
  ContestDir dir(1, {"20"});
  dir.log("20", {"K2AB", "599", "NNJ", "PH", at(14, 0), "W2XY\bZ"});
  dir.log("20", {"K2CD", "599", "NNJ", "PH", at(14, 1), "\bN2YY"});  // nothing before it to erase
  dir.log("20", {"W1AW", "599", "CT", "PH", at(14, 2)});
  dir.patch("20", 3, kSuffixOffset + 1, "\x82");
  dir.log("20", {"K2EF", "599", "NNJ", "PH", at(14, 3)});
  dir.patch("20", 4, kExchangeOffset + 1, "\t");
  dir.log("20", {"K2GH", "599", "NNJ", "PH", at(14, 4)});
  dir.patch("20", 5, kRstOffset + 1, "\x1b");
  dir.log("20", {"K2IJ", "599", "NNJ", "PH", at(14, 5), "W2\x7fX"});
  dir.log("20", {"K2KL", "599", "NNJ", "PH", at(14, 6), "W2\b\x1bX"});
  dir.log("20", {"K2MN", "599", "NNJ", "PH", at(14, 7)});
  dir.patch("20", 8, kPrefixOffset + 1, std::string(1, '\0'));

  const std::string where = "log_export: band 20 (HM20.DAT), entry ";
  const std::string reports =
      where + "3: call suffix \"A\\x82     \" holds a byte that is not printable ASCII; skipped\n" +
      where + "4: exchange \"N\\x09J \" holds a byte that is not printable ASCII; skipped\n" +
      where + "5: RST value \"5\\x1B9\" holds a byte that is not printable ASCII; skipped\n" +
      where +
      "6: operator call sign \"W2\\x7FX         \" holds a byte that is not printable ASCII; "
      "skipped\n" +
      where +
      "7: operator call sign \"W2\\x08\\x1BX        \" holds a byte that is not printable "
      "ASCII; skipped\n" +
      where + "8: call prefix \"K\\x00  \" holds a byte that is not printable ASCII; skipped\n";

  auto run = dir.run({"--call", "N2ZZ", "--sent", "A NNJ"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, reports + testing::kNoContestWarning + testing::kNoCategoryWarning);
  EXPECT_EQ(run.out, crlf({
                         "START-OF-LOG: 3.0",
                         "CREATED-BY: log_export (contest-logger) 6.0",
                         "CALLSIGN: N2ZZ",
                         "CATEGORY-BAND: 20M",
                         "CATEGORY-MODE: SSB",
                         "OPERATORS: W2XZ N2YY",
                         "QSO: 14000 PH 1985-01-15 1400 N2ZZ 59 A NNJ K2AB 599 NNJ",
                         "QSO: 14000 PH 1985-01-15 1401 N2ZZ 59 A NNJ K2CD 599 NNJ",
                         "END-OF-LOG:",
                     }));
  read_cabrillo(run.out);

  run = dir.run({"--format", "adif", "--skip-bad"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, reports);
  const auto adif = read_adif(run.out);
  ASSERT_EQ(adif.records.size(), 2u);
  EXPECT_EQ(as_map(adif.records[0])["CALL"], "K2AB");
  EXPECT_EQ(as_map(adif.records[0])["OPERATOR"], "W2XZ");
  EXPECT_EQ(as_map(adif.records[1])["CALL"], "K2CD");
  EXPECT_EQ(as_map(adif.records[1])["OPERATOR"], "N2YY");
}

// Fault: a Cabrillo QSO line was written whatever the entry lacked: a
// missing report became 59 or 599, and an entry without its class or
// exchange gave a line with fewer fields than the others. Each part of the
// contest's exchange, one word each, or the entry is a bad entry; the
// ADIF file, whose fields stand by name, takes such entries as logged.
TEST(MissingExchangeParts, BadEntriesInCabrilloNoReportMadeUp) {
  struct Case {
    const char* name;
    int code;
    const char* band;
    std::vector<Qso> qsos;
    const char* sent;
    std::vector<std::string> qso_lines;
    std::vector<std::string> reports;  // after "band B (FILE), entry "
  };
  const Case cases[] = {
      {"sections",
       1,
       "20",
       {{"K2AB", "599", "NNJ", "CW", at(14, 0)},
        {"K2CD", "", "NNJ", "PH", at(14, 1)},
        {"K2EF", "599", "", "PH", at(14, 2)},
        {"K2GH", "5 9", "NNJ", "PH", at(14, 3)},
        {"K2IJ", "599", "N J", "PH", at(14, 4)}},
       "A NNJ",
       {"QSO: 14000 CW 1985-01-15 1400 W2XYZ 599 A NNJ K2AB 599 NNJ"},
       {"2: no signal report", "3: no exchange", "4: RST value \"5 9\" is not one word",
        "5: exchange \"N J \" is not one word"}},
      {"Field Day",
       8,
       "40",
       {{"K2AB", "2A", "NNJ", "CW", at(14, 0)},
        {"K2CD", "", "NNJ", "PH", at(14, 1)},
        {"K2EF", "3A", "", "PH", at(14, 2)}},
       "1D NNJ",
       {"QSO: 7000 CW 1985-01-15 1400 W2XYZ 1D NNJ K2AB 2A NNJ"},
       {"2: no Field Day class", "3: no exchange"}},
      {"WPX prefixes",
       32,
       "15",
       {{"K2AB", "599", "", "CW", at(14, 0)}, {"3DA0XX", "", "", "PH", at(14, 1)}},
       "001",
       {"QSO: 21000 CW 1985-01-15 1400 W2XYZ 599 001 K2AB 599"},
       {"2: no signal report"}},
      {"no exchange",
       0,
       "10",
       {{"K2AB", "599", "", "CW", at(14, 0)}, {"K2CD", "599", "NNJ", "CW", at(14, 1)}},
       "NJ",
       {"QSO: 28000 CW 1985-01-15 1400 W2XYZ 599 NJ K2AB 599"},
       {"2: exchange \"NNJ \" in a contest without one"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContestDir dir(c.code, {c.band});
    for (const Qso& q : c.qsos) dir.log(c.band, q);
    const std::string file = contest::band_log_file_name(c.band);

    const auto run = dir.run({"--call", "W2XYZ", "--sent", c.sent});
    EXPECT_EQ(run.status, 1);
    std::string reports;
    for (const std::string& r : c.reports)
      reports +=
          "log_export: band " + std::string(c.band) + " (" + file + "), entry " + r + "; skipped\n";
    EXPECT_EQ(run.err, reports + testing::kNoContestWarning + testing::kNoCategoryWarning);
    const auto cabrillo = read_cabrillo(run.out);
    EXPECT_EQ(cabrillo.qsos.size(), c.qso_lines.size());
    for (const std::string& line : c.qso_lines)
      EXPECT_NE(run.out.find("\r\n" + line + "\r\n"), std::string::npos) << run.out;

    const auto adif_run = dir.run({"--format", "adif"});
    EXPECT_EQ(adif_run.status, 0) << adif_run.err;
    const auto adif = read_adif(adif_run.out);
    ASSERT_EQ(adif.records.size(), c.qsos.size());
    for (std::size_t i = 0; i < c.qsos.size(); ++i) {
      const auto fields = as_map(adif.records[i]);
      const std::string rst = c.qsos[i].rst;
      // The received report only as logged, never made up.
      if (c.code != 8 && !rst.empty()) {
        EXPECT_EQ(fields.at("RST_RCVD"), rst);
      } else {
        EXPECT_EQ(fields.count("RST_RCVD"), 0u) << c.qsos[i].call;
      }
    }
  }
}

}  // namespace
}  // namespace contest_export
