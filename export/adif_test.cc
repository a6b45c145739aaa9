// ADIF files read back by the reader of export/testing/file_readers.h,
// written from the ADI rules alone.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "export/export.h"
#include "export/testing/contest_dir.h"
#include "export/testing/file_readers.h"

namespace contest_export {
namespace {

using testing::AdifFile;
using testing::as_map;
using testing::ContestDir;
using testing::crlf;
using testing::Qso;
using testing::read_adif;

// Seconds and the last value are zero; TIME_ON carries hours and minutes only.
console::DateTime at(int year, int month, int day, int hour, int minute) {
  return {year, month, day, hour, minute, 0, 0};
}

TEST(AdifExport, WholeFileForASectionsContest) {
  ContestDir dir(1, {"20", "75"});
  // The values are the call, the received RST, the exchange, the mode, the time and the operator.
  // The second contact has no operator, so its record must leave out OPERATOR altogether rather
  // than write it empty.
  dir.log("20", {"K2AB", "599", "NNJ", "PH", at(1985, 1, 15, 14, 2), "K2XX"});
  dir.log("75", {"KA2A/M", "579", "WNY", "CW", at(1985, 1, 15, 14, 5)});
  // The second argument is the clock the program sees. It fixes CREATED_TIMESTAMP at 20261220
  // 035407, so the output can be compared whole. The call is given in small letters and must come
  // out in capitals.
  const auto run = dir.run({"--format", "adif", "--contest", "ARRL-SS", "--call", "w2xyz"},
                           {2026, 12, 20, 3, 54, 7});
  EXPECT_EQ(run.status, 0) << run.err;
  // The log's band 75 goes out as 80M with 3.500. RST_SENT follows the mode, not the report
  // received: 59 for phone and 599 for CW, even where 579 came in. The number in each tag counts
  // the characters of its data, so KA2A/M has length 6.
  EXPECT_EQ(run.out,
            crlf({"Contest log exported by contest-logger 6.0", "<ADIF_VER:5>3.1.4",
                  "<PROGRAMID:14>contest-logger", "<PROGRAMVERSION:3>6.0",
                  "<CREATED_TIMESTAMP:15>20261220 035407", "<EOH>",
                  "<CALL:4>K2AB <QSO_DATE:8>19850115 <TIME_ON:4>1402 <BAND:3>20M "
                  "<FREQ:6>14.000 <MODE:3>SSB <RST_RCVD:3>599 <RST_SENT:2>59 <ARRL_SECT:3>NNJ "
                  "<SRX_STRING:7>599 NNJ <OPERATOR:4>K2XX <STATION_CALLSIGN:5>W2XYZ "
                  "<CONTEST_ID:7>ARRL-SS <EOR>",
                  "<CALL:6>KA2A/M <QSO_DATE:8>19850115 <TIME_ON:4>1405 <BAND:3>80M "
                  "<FREQ:5>3.500 <MODE:2>CW <RST_RCVD:3>579 <RST_SENT:3>599 <ARRL_SECT:3>WNY "
                  "<SRX_STRING:7>579 WNY <STATION_CALLSIGN:5>W2XYZ <CONTEST_ID:7>ARRL-SS <EOR>"}));
}

TEST(AdifExport, WholeFileForFieldDayWithoutCall) {
  ContestDir dir(8, {"2"});
  // With exchange code 8 the place of the RST holds the class, so 10A goes out as CLASS and the
  // record has neither RST_RCVD nor RST_SENT.
  dir.log("2", {"K2AB", "10A", "NNJ", "PH", at(1985, 6, 22, 23, 30), "K2XX"});
  // The offset is local time minus UTC, so it is subtracted: 23:30 less -4 hours is 03:30, which
  // also moves the date from June 22 to June 23. With no call and no contest given,
  // STATION_CALLSIGN and CONTEST_ID are left out.
  const auto run = dir.run({"--format", "adif", "--utc-offset", "-4"}, {2026, 1, 2, 3, 4, 5});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, crlf({"Contest log exported by contest-logger 6.0", "<ADIF_VER:5>3.1.4",
                           "<PROGRAMID:14>contest-logger", "<PROGRAMVERSION:3>6.0",
                           "<CREATED_TIMESTAMP:15>20260102 030405", "<EOH>",
                           "<CALL:4>K2AB <QSO_DATE:8>19850623 <TIME_ON:4>0330 <BAND:2>2M "
                           "<FREQ:7>144.000 <MODE:3>SSB <CLASS:3>10A <ARRL_SECT:3>NNJ "
                           "<SRX_STRING:7>10A NNJ <OPERATOR:4>K2XX <EOR>"}));
}

// Every exchange kind, read back by the reader above: each length matches
// its data and each field holds what was logged.
TEST(AdifExport, EveryLengthMatchesItsDataForEveryExchangeKind) {
  // The contact leaves its time and operator open; the loop sets both to the same values for every
  // case.
  struct Case {
    int code;
    Qso qso;
    std::map<std::string, std::string> fields;  // besides the ones every record has
  };
  // The letter that marks a stored zone or serial number is dropped on the way out: Z20 gives CQZ
  // 20 and S123 gives SRX 123, and SRX_STRING shows them without it too. With code 32 the exchange
  // is empty, and SRX_STRING is the RST alone with no blank after it.
  const std::vector<Case> cases = {
      {1,
       {"K2ABC/4", "599", "NNJ", "CW"},
       {{"RST_RCVD", "599"}, {"RST_SENT", "599"}, {"ARRL_SECT", "NNJ"}, {"SRX_STRING", "599 NNJ"}}},
      {2,
       {"W3XY", "55", "FN20", "PH"},
       {{"RST_RCVD", "55"}, {"RST_SENT", "59"}, {"GRIDSQUARE", "FN20"}, {"SRX_STRING", "55 FN20"}}},
      {4,
       {"4X4AB", "59", "Z20", "PH"},
       {{"RST_RCVD", "59"}, {"RST_SENT", "59"}, {"CQZ", "20"}, {"SRX_STRING", "59 20"}}},
      {8,
       {"W1AW", "2A", "CT", "CW"},
       {{"CLASS", "2A"}, {"ARRL_SECT", "CT"}, {"SRX_STRING", "2A CT"}}},
      {16,
       {"VE3XYZ", "599", "S123", "CW"},
       {{"RST_RCVD", "599"}, {"RST_SENT", "599"}, {"SRX", "123"}, {"SRX_STRING", "599 123"}}},
      {32,
       {"3DA0XX", "599", "", "CW"},
       {{"RST_RCVD", "599"}, {"RST_SENT", "599"}, {"SRX_STRING", "599"}}},
      // Sections and zones together: the stored word's shape tells which.
      {5,
       {"K2AB", "599", "Z05", "CW"},
       {{"RST_RCVD", "599"}, {"RST_SENT", "599"}, {"CQZ", "05"}, {"SRX_STRING", "599 05"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("exchange code " + std::to_string(c.code));
    ContestDir dir(c.code, {"20M"});
    Qso q = c.qso;
    q.when = at(1985, 1, 15, 14, 2);
    q.op = "K2XX/OPERATOR1";  // cut to 13 characters in the record
    dir.log("20M", q);
    const auto run = dir.run({"--format", "adif", "--contest", "TEST-1"});
    ASSERT_EQ(run.status, 0) << run.err;
    const AdifFile file = read_adif(run.out);
    EXPECT_EQ(file.header_text, "Contest log exported by contest-logger 6.0\r\n");
    EXPECT_EQ(as_map(file.header),
              (std::map<std::string, std::string>{{"ADIF_VER", "3.1.4"},
                                                  {"PROGRAMID", "contest-logger"},
                                                  {"PROGRAMVERSION", "6.0"},
                                                  {"CREATED_TIMESTAMP", "20261220 035407"}}));
    // This must stop the case, since the first record is read below.
    ASSERT_EQ(file.records.size(), 1u);
    std::map<std::string, std::string> expected = c.fields;
    std::string call;
    for (const char ch : c.qso.call) call += ch;
    // The call is expected exactly as logged, with its slash, although the record stores it split
    // into prefix and suffix.
    expected["CALL"] = call;
    expected["QSO_DATE"] = "19850115";
    expected["TIME_ON"] = "1402";
    expected["BAND"] = "20M";
    expected["FREQ"] = "14.000";
    expected["MODE"] = c.qso.mode == "CW" ? "CW" : "SSB";
    expected["OPERATOR"] = "K2XX/OPERATOR";
    expected["CONTEST_ID"] = "TEST-1";
    // Comparing whole maps catches a field too many as well as a missing or wrong one, such as a
    // STATION_CALLSIGN when no call was given.
    EXPECT_EQ(as_map(file.records[0]), expected);
  }
}

// Fault: an ADIF field took any word of its shape in the log: ARRL_SECT
// any two or three letters (XYZ), GRIDSQUARE letters beyond R (ZZ20), CQZ
// zones 0 and 41 to 99. A logbook that checks the fields refuses such a
// record. Each field now gets only values of its kind, from the ARRL and RAC
// section list and the zone and grid ranges; any other word is still in
// SRX_STRING.
TEST(AdifFieldShapes, OnlyValuesOfTheFieldsKind) {
  // The rst member holds the class where the code is 8, as in 2A.
  struct Case {
    int code;
    const char* rst;
    const char* exchange;
    std::vector<std::string> args;
    std::map<std::string, std::string> fields;  // the received exchange's fields
  };
  const std::vector<std::string> itu = {"--itu-zones"};
  // The cases sit on both sides of each limit: RR99 is a grid but FS20 is not, CQ zones run from
  // 01 to 40, and ITU zones from 01 to 90. Z41 appears twice because the option alone decides
  // whether it is a zone. In every case SRX_STRING keeps the word, whether or not a field of its
  // own takes it.
  const Case cases[] = {
      {1, "599", "NNJ", {}, {{"ARRL_SECT", "NNJ"}, {"SRX_STRING", "599 NNJ"}}},
      {1, "599", "ONE", {}, {{"ARRL_SECT", "ONE"}, {"SRX_STRING", "599 ONE"}}},
      {1, "599", "WCF", {}, {{"ARRL_SECT", "WCF"}, {"SRX_STRING", "599 WCF"}}},
      {1, "599", "XYZ", {}, {{"SRX_STRING", "599 XYZ"}}},
      {1, "599", "NJ", {}, {{"SRX_STRING", "599 NJ"}}},
      {8, "2A", "DX", {}, {{"CLASS", "2A"}, {"SRX_STRING", "2A DX"}}},
      {8, "2A", "QC", {}, {{"CLASS", "2A"}, {"ARRL_SECT", "QC"}, {"SRX_STRING", "2A QC"}}},
      {2, "59", "FN20", {}, {{"GRIDSQUARE", "FN20"}, {"SRX_STRING", "59 FN20"}}},
      {2, "59", "RR99", {}, {{"GRIDSQUARE", "RR99"}, {"SRX_STRING", "59 RR99"}}},
      {2, "59", "ZZ20", {}, {{"SRX_STRING", "59 ZZ20"}}},
      {2, "59", "FS20", {}, {{"SRX_STRING", "59 FS20"}}},
      {4, "59", "Z01", {}, {{"CQZ", "01"}, {"SRX_STRING", "59 01"}}},
      {4, "59", "Z40", {}, {{"CQZ", "40"}, {"SRX_STRING", "59 40"}}},
      {4, "59", "Z41", {}, {{"SRX_STRING", "59 41"}}},
      {4, "59", "Z00", {}, {{"SRX_STRING", "59 00"}}},
      {4, "59", "Z41", itu, {{"ITUZ", "41"}, {"SRX_STRING", "59 41"}}},
      {4, "59", "Z90", itu, {{"ITUZ", "90"}, {"SRX_STRING", "59 90"}}},
      {4, "59", "Z91", itu, {{"SRX_STRING", "59 91"}}},
      {4, "59", "Z00", itu, {{"SRX_STRING", "59 00"}}},
  };
  for (const Case& c : cases) {
    // The suffix tells apart the cases that share a code and an exchange, such as the two with
    // Z41.
    SCOPED_TRACE(std::to_string(c.code) + " " + c.exchange + (c.args.empty() ? "" : " ITU"));
    ContestDir dir(c.code, {"20"});
    dir.log("20", {"K2AB", c.rst, c.exchange, "PH", at(1985, 1, 15, 14, 2)});
    std::vector<std::string> args = {"--format", "adif"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = dir.run(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const AdifFile file = read_adif(run.out);
    ASSERT_EQ(file.records.size(), 1u);
    std::map<std::string, std::string> fields = as_map(file.records[0]);
    // Erasing a key that is not there does nothing, so one list serves code 8 too, whose records
    // have no RST fields. What stays is the received exchange, and any field beyond the expected
    // ones fails the comparison.
    for (const char* common :
         {"CALL", "QSO_DATE", "TIME_ON", "BAND", "FREQ", "MODE", "RST_RCVD", "RST_SENT"})
      fields.erase(common);
    EXPECT_EQ(fields, c.fields);
  }
}

// These checks pass only if read_adif reports exactly one nonfatal failure containing the given
// text. One character short, CALL takes K2A and leaves the B over; one too long, it takes the
// blank after the call into its data. Without this, the length checks in the tests above would
// prove nothing.
TEST(AdifReader, CatchesAWrongLength) {
  // The reader itself: a length one short leaves a stray byte.
  EXPECT_NONFATAL_FAILURE(read_adif("x\r\n<EOH>\r\n<CALL:3>K2AB <EOR>\r\n"), "stray bytes");
  EXPECT_NONFATAL_FAILURE(read_adif("x\r\n<EOH>\r\n<CALL:5>K2AB <EOR>\r\n"), "data 'K2AB '");
}

}  // namespace
}  // namespace contest_export
