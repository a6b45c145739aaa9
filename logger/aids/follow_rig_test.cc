// The band that follows the rig (--follow-rig), with the rig as its
// snapshots show it: which band of the list the rig is on, when the change
// is due, the lock taken before the band is left, and the start-up that
// takes the band for the operator.
#include <gtest/gtest.h>
#include <hamlib/rig.h>

#include <string>
#include <vector>

#include "aids/rig_snapshot.h"
#include "contest/band_lock.h"
#include "contest/testing/file_bytes.h"
#include "logger/aids/operating_aids.h"
#include "logger/start_up.h"
#include "logger/testing/band_fixture.h"

namespace logger {
namespace {

using contest::BandLock;
using contest::testing::Record;
using testing::row80;

aids::RigSnapshot rig_on(long hz, bool online = true) {
  aids::RigSnapshot rig;
  rig.online = online;
  rig.frequency_hz = online ? hz : 0;
  rig.mode = RIG_MODE_CW;
  rig.mode_name = "CW";
  return rig;
}

TEST(BandOfRig, TheOtherBandOfTheListTheRigIsOn) {
  const std::vector<std::string> bands = {"20", "40", "15", "7"};
  const struct {
    const char* name;
    aids::RigSnapshot rig;
    const char* logged;
    const char* band;
  } cases[] = {
      {"on the band logged", rig_on(14025000), "20", ""},
      {"on 40", rig_on(7025000), "20", "40"},  // 7 names it too: the first counts
      {"on 15", rig_on(21100000), "20", "15"},
      {"on a band not listed (30 m)", rig_on(10120000), "20", ""},
      {"between bands", rig_on(8000000), "20", ""},
      {"offline", rig_on(7025000, false), "20", ""},
      {"no frequency", rig_on(0), "20", ""},
      {"logging a band the plan does not know", rig_on(7025000), "X", ""},
      {"back on 20 from 40", rig_on(14025000), "40", "20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(band_of_rig(c.rig, bands, c.logged), c.band);
  }
}

// Band 20 logged, the contest's band 40 holding W1AW, band 15 listed
// without its log file.
struct Following : ::testing::Test, testing::BandFixture {
  Following() : BandFixture(OperatingAids{.follow_rig = true}) {
    tc.dir.write("HAMDES.DAT", contest::testing::ContestFile{.description = testing::kDescription,
                                                             .exchange_code = 1,
                                                             .bands = {"20", "40", "15"}}
                                   .bytes());
    tc.dir.write("HM40.DAT", contest::testing::band_log_of(
                                 {{.prefix = "W1", .suffix = "AW", .time = "09:31"}}));
    lg.band_list = {"20", "40", "15"};
  }
  // The rig goes to `hz`; whether its second begins.
  bool rig_to(long hz) {
    lg.rig.shown = rig_on(hz);
    return note_rig_band(lg.rig.shown, lg.band_list, lg.band.band_name(), lg.rig.following);
  }
  std::string follow() {
    return band_to_follow(lg.rig.following, lg.entry, tc.console.files.disk(), lg.rig_band_lock,
                          lg.screen);
  }
  BandFollowing& following() { return lg.rig.following; }
};

TEST_F(Following, ChangesOnlyAfterASecondWithNothingTyped) {
  EXPECT_FALSE(rig_to(14025000));
  EXPECT_TRUE(rig_to(7025000));
  EXPECT_FALSE(rig_to(7030000));  // the same band: its second goes on
  EXPECT_EQ(follow(), "");        // not a second yet
  following().due = true;

  // Something typed since the last commit, or a word being typed, holds
  // the change off.
  following().typed = true;
  EXPECT_EQ(follow(), "");
  following().typed = false;
  lg.entry.word.add('K');
  EXPECT_EQ(follow(), "");
  lg.entry.word.reset();

  // The new band's lock is taken while the band logged is still held.
  EXPECT_EQ(follow(), "40");
  EXPECT_TRUE(lg.rig_band_lock.held());
  EXPECT_TRUE(lg.band.locked());
  BandLock other(tc.console.files.disk());
  EXPECT_EQ(other.take("HM40.DAT"), BandLock::Result::kInUse);

  // Back on the band logged: nothing to follow.
  EXPECT_FALSE(rig_to(14025000));
  EXPECT_EQ(following().band, "");
  EXPECT_FALSE(following().due);
}

TEST_F(Following, ABandHeldAtAnotherPositionIsNotTaken) {
  BandLock other(tc.console.files.disk());
  ASSERT_EQ(other.take("HM40.DAT"), BandLock::Result::kTaken);
  ASSERT_TRUE(rig_to(7025000));
  following().due = true;
  EXPECT_EQ(follow(), "");
  EXPECT_EQ(row(18), row80("HM40.DAT IS IN USE AT ANOTHER POSITION"));
  EXPECT_TRUE(lg.band.locked());  // band 20 is still this logger's
  EXPECT_FALSE(lg.rig_band_lock.held());
  // Not tried again while the rig stays there; again once it went away.
  lg.screen.clear_message();
  EXPECT_EQ(follow(), "");
  EXPECT_EQ(row(18), row80(""));
  other.release();
  rig_to(14025000);
  ASSERT_TRUE(rig_to(7025000));
  following().due = true;
  EXPECT_EQ(follow(), "40");
}

TEST_F(Following, ABandWithoutItsLogFileIsNotTaken) {
  ASSERT_TRUE(rig_to(21100000));
  following().due = true;
  EXPECT_EQ(follow(), "");
  EXPECT_FALSE(tc.dir.exists("HM15.LCK"));
  EXPECT_FALSE(tc.dir.exists("HM15.DAT"));
}

TEST_F(Following, TheStartUpTakesTheBandForTheOperatorAndSaysWhatEnterLogs) {
  ASSERT_TRUE(rig_to(7025000));
  following().due = true;
  lg.modes.manual_time = true;
  lg.entry.contact.prefix = "K2  ";
  lg.entry.contact.suffix = "AB     ";
  lg.rig_band = follow();
  ASSERT_EQ(lg.rig_band, "40");
  start_up(lg);  // no key: the band is answered for the operator
  EXPECT_EQ(row(2), row80("HM40.DAT      " + testing::kDescription));
  EXPECT_EQ(row(14), row80(" 1  W1  AW      NNJ  599 PH 01-15-85 09:31"));
  EXPECT_EQ(row(18), row80("TIME AUTO - ENTER LOGS W1AW AGAIN"));
  EXPECT_FALSE(lg.modes.manual_time);
  EXPECT_EQ(lg.entry.contact.prefix, "W1  ");
  // The lock taken ahead is the band's now, and band 20 is free.
  EXPECT_TRUE(lg.band.locked());
  EXPECT_FALSE(lg.rig_band_lock.held());
  EXPECT_EQ(lg.rig_band, "");
  // The whole band list, for the next band to follow.
  EXPECT_EQ(lg.band_list, (std::vector<std::string>{"20", "40", "15"}));
  BandLock other(tc.console.files.disk());
  EXPECT_EQ(other.take("HM20.DAT"), BandLock::Result::kTaken);
  EXPECT_EQ(other.take("HM40.DAT"), BandLock::Result::kInUse);
}

CurrentContact contact_of(const char* prefix, const char* suffix) {
  CurrentContact c;
  c.prefix = prefix;
  c.suffix = suffix;
  return c;
}

TEST(BandFollowedMessage, NamesTheCallEnterWouldLog) {
  EXPECT_EQ(band_followed_message(contact_of("KH6 ", "XX     ")),
            "TIME AUTO - ENTER LOGS KH6XX AGAIN");
  EXPECT_EQ(band_followed_message({}), "TIME AUTO - ENTER LOGS NO CALL AGAIN");
  // The longest call still fits the message row's 40 columns.
  EXPECT_LE(band_followed_message(contact_of("VP2E", "ABCDEFG")).size(), 40u);
}

}  // namespace
}  // namespace logger
