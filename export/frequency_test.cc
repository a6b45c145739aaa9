// The frequency each contact is written at: the one the logger stored in
// the ninth field (the rig's, in whole kHz) where the entry has one that
// lies in its band, the band's own frequency otherwise, with a note for a
// field that could not be taken. The band log files are written from their
// byte layout; both submission files are read back by the readers of
// export/testing/file_readers.h.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "export/command_line.h"
#include "export/testing/file_readers.h"
#include "export/testing/header_warnings.h"

namespace contest_export {
namespace {

using contest::testing::band_log_of;
using contest::testing::ContestFile;
using contest::testing::Record;

// A contest directory of band log files given record by record.
struct Directory {
  console::testing::TempDir dir;

  explicit Directory(const std::map<std::string, std::vector<Record>>& bands) {
    ContestFile contest;
    contest.bands.clear();
    for (const auto& [band, records] : bands) {
      contest.bands.push_back(band);
      dir.write("HM" + band + ".DAT", band_log_of(records));
    }
    dir.write("HAMDES.DAT", contest.bytes());
  }

  struct Run {
    int status;
    std::string out, err;
  };
  Run run(std::vector<std::string> args) const {
    args.insert(args.end(), {"--dir", dir.path()});
    std::ostringstream out, err;
    const int status = run_log_export(args, out, err, {2026, 1, 2, 3, 4, 5});
    return {status, out.str(), err.str()};
  }

  // The frequency of each contact in both files: the Cabrillo QSO line's
  // first field, and the ADIF FREQ with the BAND beside it.
  struct Written {
    std::vector<std::string> cabrillo, adif_freq, adif_band;
    std::string err;
  };
  Written written(std::vector<std::string> args = {}) const {
    Written w;
    std::vector<std::string> cabrillo_args = {"--call", "W2XYZ", "--sent", "A NNJ"};
    cabrillo_args.insert(cabrillo_args.end(), args.begin(), args.end());
    const Run cabrillo = run(cabrillo_args);
    EXPECT_EQ(cabrillo.status, 0) << cabrillo.err;
    for (const auto& qso : testing::read_cabrillo(cabrillo.out).qsos) {
      EXPECT_FALSE(qso.empty());
      if (!qso.empty()) w.cabrillo.push_back(qso[0]);
    }
    std::vector<std::string> adif_args = {"--format", "adif"};
    adif_args.insert(adif_args.end(), args.begin(), args.end());
    const Run adif = run(adif_args);
    EXPECT_EQ(adif.status, 0) << adif.err;
    for (const auto& record : testing::read_adif(adif.out).records) {
      auto fields = testing::as_map(record);
      w.adif_freq.push_back(fields["FREQ"]);
      w.adif_band.push_back(fields["BAND"]);
    }
    // The Cabrillo file adds the warnings of its header.
    EXPECT_EQ(adif.err + testing::kNoContestWarning + testing::kNoCategoryWarning, cabrillo.err)
        << "the notes differ between the two files";
    w.err = adif.err;
    return w;
  }
};

Record entry(const std::string& call_suffix, const std::string& ninth, const std::string& time) {
  Record r;
  r.prefix = "K2";
  r.suffix = call_suffix;
  r.ninth = ninth;
  r.time = time;
  return r;
}

// The ninth field of one entry on band 20, and what each file then holds.
// Only a whole number of kHz in the band counts; any other field is noted
// and the band's frequency written, the contact kept.
TEST(WrittenFrequency, NinthFieldOfAnEntryOnBand20) {
  struct Case {
    const char* name;
    std::string ninth;  // the six bytes stored
    const char* cabrillo;
    const char* adif;
    std::string note;  // after "log_export: band 20 (HM20.DAT), entry 1: "; "" none
  };
  const std::string junk = "\" is not a whole number of kHz; written at the band's frequency";
  const Case cases[] = {
      {"NoRig", "      ", "14000", "14.000", ""},
      {"RigFrequency", "14025 ", "14025", "14.025", ""},
      {"LowerEdge", "14000 ", "14000", "14.000", ""},
      {"UpperEdge", "14350 ", "14350", "14.350", ""},
      {"RightAlignedOnAnotherBand", "  7025", "14000", "14.000",
       "frequency 7025 kHz lies outside the band; written at the band's frequency"},
      {"RightAligned", " 14025", "14025", "14.025", ""},
      {"LeadingZero", "014025", "14025", "14.025", ""},
      {"JustAboveTheBand", "14351 ", "14000", "14.000",
       "frequency 14351 kHz lies outside the band; written at the band's frequency"},
      {"OutsideEveryBand", "12000 ", "14000", "14.000",
       "frequency 12000 kHz lies outside the band; written at the band's frequency"},
      {"LetterOForZero", "14O25 ", "14000", "14.000", "frequency field \"14O25 " + junk},
      {"TwoNumbers", "14 025", "14000", "14.000", "frequency field \"14 025" + junk},
      {"Zero", "0     ", "14000", "14.000", "frequency field \"0     " + junk},
      {"Negative", "-14025", "14000", "14.000", "frequency field \"-14025" + junk},
      {"Decimal", "14.025", "14000", "14.000", "frequency field \"14.025" + junk},
      {"ControlByte", "14\t25 ", "14000", "14.000", "frequency field \"14\\x0925 " + junk},
      {"ZeroBytes", std::string(6, '\0'), "14000", "14.000", ""},  // a record cut short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Directory d({{"20", {entry("AB", c.ninth, "14:02")}}});
    const Directory::Written w = d.written();
    EXPECT_EQ(w.cabrillo, std::vector<std::string>{c.cabrillo});
    EXPECT_EQ(w.adif_freq, std::vector<std::string>{c.adif});
    EXPECT_EQ(w.adif_band, std::vector<std::string>{"20M"});
    EXPECT_EQ(w.err,
              c.note.empty() ? "" : "log_export: band 20 (HM20.DAT), entry 1: " + c.note + "\n");
  }
}

// Cabrillo names the bands from 50 MHz up and takes no frequency there:
// the QSO line keeps the band's designator, and ADIF gets the frequency.
// A band known by another name (75 is the 80 m band) or given with
// --band-freq takes a stored frequency in its band as a known one does.
TEST(WrittenFrequency, EachBandOfTheBandPlan) {
  struct Case {
    const char* band;
    const char* ninth;
    std::vector<std::string> args;
    const char* cabrillo;
    const char* adif;
    const char* adif_band;
  };
  const Case cases[] = {
      {"6", "50125 ", {}, "50", "50.125", "6M"},
      {"2", "144200", {}, "144", "144.200", "2M"},
      {"432", "432100", {}, "432", "432.100", "70CM"},
      {"75", "3790  ", {}, "3790", "3.790", "80M"},
      {"160", "1830  ", {}, "1830", "1.830", "160M"},
      {"60", "5357  ", {"--band-freq", "60=5330"}, "5357", "5.357", "60M"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.band);
    const Directory d({{c.band, {entry("AB", c.ninth, "14:02")}}});
    const Directory::Written w = d.written(c.args);
    EXPECT_EQ(w.cabrillo, std::vector<std::string>{c.cabrillo});
    EXPECT_EQ(w.adif_freq, std::vector<std::string>{c.adif});
    EXPECT_EQ(w.adif_band, std::vector<std::string>{c.adif_band});
    EXPECT_EQ(w.err, "");
  }
}

// A rig on 40 m while the 20 m log was kept: the band log is the band the
// contact was logged and dupe-checked on, so it keeps the band's frequency
// and the entry is noted; entries of the same log with the rig's
// frequency in the band keep theirs, and a bad entry is still left out and
// reported before the notes. The notes leave the exit status 0.
TEST(WrittenFrequency, WholeCabrilloFileWithNotesAfterTheSkippedEntries) {
  Record bad = entry("CD", "14030 ", "25:99");
  const Directory d({{"20",
                      {entry("AB", "14025 ", "14:02"), entry("EF", "7025  ", "14:03"), bad,
                       entry("GH", "      ", "14:05"), entry("IJ", "14O30 ", "14:06")}},
                     {"40", {entry("KL", "7010  ", "14:04")}}});
  const Directory::Run run = d.run({"--call", "W2XYZ", "--sent", "A NNJ", "--skip-bad"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "log_export: band 20 (HM20.DAT), entry 3: date \"01-15-85\" or time \"25:99\" cannot "
            "be read; skipped\n"
            "log_export: band 20 (HM20.DAT), entry 2: frequency 7025 kHz lies outside the band; "
            "written at the band's frequency\n"
            "log_export: band 20 (HM20.DAT), entry 5: frequency field \"14O30 \" is not a whole "
            "number of kHz; written at the band's frequency\n" +
                testing::kNoContestWarning + testing::kNoCategoryWarning);
  EXPECT_EQ(run.out,
            "START-OF-LOG: 3.0\r\n"
            "CREATED-BY: log_export (contest-logger) 6.0\r\n"
            "CALLSIGN: W2XYZ\r\n"
            "CATEGORY-BAND: ALL\r\n"
            "CATEGORY-MODE: SSB\r\n"
            "QSO: 14025 PH 1985-01-15 1402 W2XYZ 59 A NNJ K2AB 599 NNJ\r\n"
            "QSO: 14000 PH 1985-01-15 1403 W2XYZ 59 A NNJ K2EF 599 NNJ\r\n"
            "QSO: 7010 PH 1985-01-15 1404 W2XYZ 59 A NNJ K2KL 599 NNJ\r\n"
            "QSO: 14000 PH 1985-01-15 1405 W2XYZ 59 A NNJ K2GH 599 NNJ\r\n"
            "QSO: 14000 PH 1985-01-15 1406 W2XYZ 59 A NNJ K2IJ 599 NNJ\r\n"
            "END-OF-LOG:\r\n");
  testing::read_cabrillo(run.out);
}

// More notes than a screenful: the first twenty, then how many more.
TEST(WrittenFrequency, ManyNotesAreCountedAfterTheFirstTwenty) {
  std::vector<Record> records;
  for (int i = 0; i < 23; ++i) {
    const std::string minute = (i < 10 ? "0" : "") + std::to_string(i);
    records.push_back(entry("AB", "7025  ", "14:" + minute));
  }
  const Directory d({{"20", records}});
  const Directory::Run run = d.run({"--format", "adif"});
  EXPECT_EQ(run.status, 0);
  std::istringstream lines(run.err);
  std::vector<std::string> err;
  for (std::string line; std::getline(lines, line);) err.push_back(line);
  ASSERT_EQ(err.size(), 21u) << run.err;
  EXPECT_EQ(err[19],
            "log_export: band 20 (HM20.DAT), entry 20: frequency 7025 kHz lies outside the band; "
            "written at the band's frequency");
  EXPECT_EQ(err[20], "log_export: 3 more entries written at the band's frequency");
}

}  // namespace
}  // namespace contest_export
