// The serial number sent with each contact: the number SERIALS.DAT holds
// for it, '#' of --sent expanded to it on the Cabrillo QSO lines, ADIF STX,
// and the contacts without a number numbered by their place in time.
#include "export/sent_serials.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/testing/cabrillo_reader.h"
#include "export/testing/contest_dir.h"
#include "export/testing/file_readers.h"

namespace contest_export {
namespace {

using testing::at;
using testing::ContestDir;

// Four contacts on 20 and 40 of a serial-number contest, in time order:
// K2AB, W1AW, VE3XYZ, N2BB.
struct FourContacts : ContestDir {
  FourContacts() : ContestDir(16, {"20", "40"}) {
    log("20", {"K2AB", "599", "S1", "CW", at(1985, 1, 15, 14, 2)});
    log("40", {"W1AW", "599", "S5", "CW", at(1985, 1, 15, 14, 3)});
    log("20", {"VE3XYZ", "579", "S9", "CW", at(1985, 1, 15, 14, 5)});
    log("40", {"N2BB", "599", "S12", "CW", at(1985, 1, 15, 14, 6)});
  }
};

// The logger's lines: 3 was given to a contact later deleted, W1AW's 2 was
// taken back by an undo and given again, N2BB was edited from N2BA.
const std::string kSerials =
    "    1 G 20     01-15-85 14:02 K2AB\r\n"
    "    2 G 40     01-15-85 14:02 W1AW\r\n"
    "    2 U 40     01-15-85 14:02 W1AW\r\n"
    "    3 G 20     01-15-85 14:04 DL1ABC\r\n"
    "    2 G 40     01-15-85 14:03 W1AW\r\n"
    "    3 D 20     01-15-85 14:04 DL1ABC\r\n"
    "    4 G 20     01-15-85 14:05 VE3XYZ\r\n"
    "    5 G 40     01-15-85 14:06 N2BA\r\n"
    "    5 E 40     01-15-85 14:06 N2BB\r\n";

std::vector<std::string> sent_of(const std::string& cabrillo) {
  std::vector<std::string> sent;
  for (const testing::CabrilloQso& q : testing::read_cabrillo_3(cabrillo, 2).qsos)
    sent.push_back(q.sent.at(0) + " " + q.sent.at(1));
  return sent;
}

TEST(SentSerials, EachContactCarriesTheNumberItsPositionShowed) {
  FourContacts dir;
  dir.tc.dir.write("SERIALS.DAT", kSerials);
  const ContestDir::Run run = dir.run({"--call", "W2XYZ", "--contest", "CQ-WPX-CW",
                                       "--category-operator", "single-op", "--sent", "#"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(testing::read_cabrillo_3(run.out, 2).problems, std::vector<std::string>{});
  EXPECT_EQ(sent_of(run.out),
            (std::vector<std::string>{"599 001", "599 002", "599 004", "599 005"}));
  EXPECT_NE(run.out.find("QSO: 14000 CW 1985-01-15 1402 W2XYZ 599 001 K2AB 599 1\r\n"),
            std::string::npos)
      << run.out;

  // '#' stands wherever it is given; a number past 999 is written whole.
  EXPECT_EQ(sent_with_serial("599 #", 1), "599 001");
  EXPECT_EQ(sent_with_serial("#/#", 1234), "1234/1234");

  // ADIF: the number sent in STX, the number received in SRX.
  const ContestDir::Run adif = dir.run({"--format", "adif"});
  EXPECT_EQ(adif.status, 0) << adif.err;
  const testing::AdifFile file = testing::read_adif(adif.out);
  ASSERT_EQ(file.records.size(), 4u);
  const std::vector<std::pair<std::string, std::string>> stx_srx = {
      {"1", "1"}, {"2", "5"}, {"4", "9"}, {"5", "12"}};
  for (std::size_t i = 0; i < file.records.size(); ++i) {
    const auto fields = testing::as_map(file.records[i]);
    EXPECT_EQ(fields.at("STX"), stx_srx[i].first) << i;
    EXPECT_EQ(fields.at("SRX"), stx_srx[i].second) << i;
  }
}

TEST(SentSerials, AContactWithoutANumberIsNumberedByItsPlaceInTime) {
  FourContacts dir;
  // VE3XYZ was logged by a position without --serials.
  std::string serials = kSerials;
  serials.erase(serials.find("    4 G 20"), 36);
  dir.tc.dir.write("SERIALS.DAT", serials);
  // A Cabrillo file that does not name the number sent says nothing of it.
  EXPECT_EQ(dir.run({"--call", "W2XYZ", "--sent", "S"}).err.find("SERIALS.DAT"), std::string::npos);
  ContestDir::Run run = dir.run({"--call", "W2XYZ", "--sent", "#"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("log_export: band 20 (HM20.DAT), entry 2: no serial number in "
                         "SERIALS.DAT; numbered 3 by its place in time\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(sent_of(run.out),
            (std::vector<std::string>{"599 001", "599 002", "599 003", "599 005"}));

  // No file at all: every contact by its place, with one warning.
  FourContacts lost;
  run = lost.run({"--call", "W2XYZ", "--sent", "#"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("log_export: SERIALS.DAT holds no serial numbers (logger --serials "
                         "keeps them): each contact is numbered by its place in time\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(sent_of(run.out),
            (std::vector<std::string>{"599 001", "599 002", "599 003", "599 004"}));
}

TEST(SentSerials, NothingChangesWithoutTheNumbersAndHashNeedsASerialContest) {
  // A contest logged without --serials, exported as before: the sent
  // exchange as given, no STX.
  FourContacts dir;
  ContestDir::Run run = dir.run({"--call", "W2XYZ", "--sent", "001"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("SERIALS.DAT"), std::string::npos) << run.err;
  EXPECT_EQ(sent_of(run.out),
            (std::vector<std::string>{"599 001", "599 001", "599 001", "599 001"}));
  run = dir.run({"--format", "adif"});
  EXPECT_EQ(run.out.find("<STX:"), std::string::npos);

  ContestDir sections(1, {"20"});
  sections.log("20", {"K2AB", "599", "NNJ", "CW", at(1985, 1, 15, 14, 2)});
  run = sections.run({"--call", "W2XYZ", "--sent", "#"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "log_export: --sent: # stands for the serial number sent, and this contest has no "
            "serial numbers in its exchange\n");
}

}  // namespace
}  // namespace contest_export
