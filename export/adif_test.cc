// ADIF files read back by a reader written here from the ADI rules alone:
// every field is <NAME:LENGTH>DATA, and LENGTH bytes of data follow.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "export/export.h"
#include "export/testing/contest_dir.h"

namespace contest_export {
namespace {

using testing::ContestDir;
using testing::crlf;
using testing::Qso;

struct AdifField {
  std::string name, data;
};
struct AdifFile {
  std::string header_text;
  std::vector<AdifField> header;
  std::vector<std::vector<AdifField>> records;
};

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Reads an ADI file; any fault of the structure (a length that does not
// match its data) fails the test that called it.
AdifFile read_adif(const std::string& text) {
  AdifFile file;
  std::size_t pos = text.find('<');
  EXPECT_NE(pos, 0u) << "an ADI header starts with text, not a tag";
  file.header_text = text.substr(0, pos);
  bool in_header = true;
  std::vector<AdifField> current;
  while (pos != std::string::npos && pos < text.size()) {
    const std::size_t close = text.find('>', pos);
    if (close == std::string::npos) {
      ADD_FAILURE() << "unterminated tag at " << pos;
      break;
    }
    const std::string tag = text.substr(pos + 1, close - pos - 1);
    pos = close + 1;
    const std::size_t colon = tag.find(':');
    if (colon == std::string::npos) {
      const std::string name = upper(tag);
      if (name == "EOH") {
        EXPECT_TRUE(in_header) << "second <EOH>";
        in_header = false;
        file.header = std::move(current);
      } else if (name == "EOR") {
        EXPECT_FALSE(in_header) << "<EOR> in the header";
        file.records.push_back(std::move(current));
      } else {
        ADD_FAILURE() << "tag without length: " << tag;
      }
      current.clear();
    } else {
      const std::string length_text = tag.substr(colon + 1, tag.find(':', colon + 1) - colon - 1);
      EXPECT_FALSE(length_text.empty()) << tag;
      for (const char c : length_text)
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << tag;
      const std::size_t length = std::stoul(length_text);
      const std::string data = text.substr(pos, length);
      EXPECT_EQ(data.size(), length) << "field " << tag << " runs past the end";
      // A length one too long or too short shows at the data's ends.
      if (!data.empty()) {
        EXPECT_NE(data.front(), ' ') << tag << " data '" << data << "'";
        EXPECT_NE(data.back(), ' ') << tag << " data '" << data << "'";
      }
      EXPECT_EQ(data.find_first_of("<>\r\n"), std::string::npos) << tag << " data '" << data << "'";
      current.push_back({upper(tag.substr(0, colon)), data});
      pos += length;
    }
    // Between fields only blanks and line ends.
    const std::size_t next = text.find('<', pos);
    const std::string between =
        text.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    EXPECT_EQ(between.find_first_not_of(" \r\n"), std::string::npos)
        << "stray bytes '" << between << "' after " << tag;
    pos = next;
  }
  EXPECT_FALSE(in_header) << "no <EOH>";
  EXPECT_TRUE(current.empty()) << "fields after the last <EOR>";
  return file;
}

std::map<std::string, std::string> as_map(const std::vector<AdifField>& fields) {
  std::map<std::string, std::string> m;
  for (const AdifField& f : fields) {
    EXPECT_EQ(m.count(f.name), 0u) << "field " << f.name << " twice";
    m[f.name] = f.data;
  }
  return m;
}

console::DateTime at(int year, int month, int day, int hour, int minute) {
  return {year, month, day, hour, minute, 0, 0};
}

TEST(AdifExport, WholeFileForASectionsContest) {
  ContestDir dir(1, {"20", "75"});
  dir.log("20", {"K2AB", "599", "NNJ", "PH", at(1985, 1, 15, 14, 2), "K2XX"});
  dir.log("75", {"KA2A/M", "579", "WNY", "CW", at(1985, 1, 15, 14, 5)});
  const auto run = dir.run({"--format", "adif", "--contest", "ARRL-SS", "--call", "w2xyz"},
                           {2026, 12, 20, 3, 54, 7});
  EXPECT_EQ(run.status, 0) << run.err;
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
  dir.log("2", {"K2AB", "10A", "NNJ", "PH", at(1985, 6, 22, 23, 30), "K2XX"});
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
  struct Case {
    int code;
    Qso qso;
    std::map<std::string, std::string> fields;  // besides the ones every record has
  };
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
    ASSERT_EQ(file.records.size(), 1u);
    std::map<std::string, std::string> expected = c.fields;
    std::string call;
    for (const char ch : c.qso.call) call += ch;
    expected["CALL"] = call;
    expected["QSO_DATE"] = "19850115";
    expected["TIME_ON"] = "1402";
    expected["BAND"] = "20M";
    expected["FREQ"] = "14.000";
    expected["MODE"] = c.qso.mode == "CW" ? "CW" : "SSB";
    expected["OPERATOR"] = "K2XX/OPERATOR";
    expected["CONTEST_ID"] = "TEST-1";
    EXPECT_EQ(as_map(file.records[0]), expected);
  }
}

TEST(AdifReader, CatchesAWrongLength) {
  // The reader itself: a length one short leaves a stray byte.
  EXPECT_NONFATAL_FAILURE(read_adif("x\r\n<EOH>\r\n<CALL:3>K2AB <EOR>\r\n"), "stray bytes");
  EXPECT_NONFATAL_FAILURE(read_adif("x\r\n<EOH>\r\n<CALL:5>K2AB <EOR>\r\n"), "data 'K2AB '");
}

}  // namespace
}  // namespace contest_export
