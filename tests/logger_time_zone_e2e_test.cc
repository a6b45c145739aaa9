// Contest logs are kept in UTC: the logger stamps each contact and each
// printout in UTC whatever TZ says, and log_export writes those times as
// UTC. Regression: a contact at 02:30 UTC logged under TZ=America/New_York
// was stored as 21:30 of the day before, and exported as if that were UTC.
// --local-time keeps the zone's own time, for a contest that asks for it.
//
// libfaketime reads the fake time in the program's zone, so each case
// names the local time and the UTC time of the same moment.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "tests/program_run.h"
#include "tests/tmux_session.h"

namespace {

struct Case {
  std::string zone;
  std::string local_time;  // the clock in the zone, as libfaketime takes it
  std::vector<std::string> args;
  std::string date, time;  // as the record stores them, MM-DD-YY and HH:MM
  std::string header;      // the printout's time and date
  std::string qso_time;    // the Cabrillo QSO line's date and time
};

const Case kCases[] = {
    {"America/New_York",
     "1985-01-15 21:30:00",
     {},
     "01-16-85",
     "02:30",
     "02:30:00      01-16-1985",
     "1985-01-16 0230"},
    {"Asia/Kolkata",
     "1985-01-15 03:00:00",
     {},
     "01-14-85",
     "21:30",
     "21:30:00      01-14-1985",
     "1985-01-14 2130"},
    {"America/New_York",
     "1985-01-15 21:30:00",
     {"--local-time"},
     "01-15-85",
     "21:30",
     "21:30:00      01-15-1985",
     "1985-01-15 2130"},
    {"Asia/Kolkata",
     "1985-01-15 03:00:00",
     {"--local-time"},
     "01-15-85",
     "03:00",
     "03:00:00      01-15-1985",
     "1985-01-15 0300"},
};

TEST(LoggerTimeZone, ContactsAndPrintoutsAreStampedInUtcUnlessLocalTimeIsAsked) {
  for (const Case& c : kCases) {
    const std::string name = c.zone + (c.args.empty() ? "" : " " + c.args[0]);
    SCOPED_TRACE(name);
    if (!std::filesystem::exists("/usr/share/zoneinfo/" + c.zone))
      GTEST_SKIP() << "no zone " << c.zone << " here (Debian's tzdata)";
    console::testing::TempDir dir;
    dir.write("HAMDES.DAT",
              contest::testing::ContestFile{.description = "E2E TIME ZONE CONTEST"}.bytes());
    dir.write("HM20.DAT", contest::testing::kEmptyBandLog);
    const std::string tz = "TZ=" + c.zone;
    {
      e2e::TmuxSession s("logger", e2e::SessionOptions()
                                       .in(dir.path())
                                       .frozen_at(c.local_time)
                                       .with_args(c.args)
                                       .with_env(tz));
      ASSERT_TRUE(e2e::choose_band(s));
      s.type("k2ab 599 nnj");
      s.press("Enter");
      ASSERT_TRUE(s.wait_for_row(14, " 1  K2  AB      NNJ  599 PH " + c.date + " " + c.time));
      s.press("F3");  // the log, to LPT1.TXT
      s.press("F8");
      ASSERT_TRUE(s.wait_for_exit());
    }
    EXPECT_EQ(dir.read("HM20.DAT"),
              contest::testing::band_log_of(
                  {{.prefix = "K2", .suffix = "AB", .date = c.date, .time = c.time}}));
    const std::string printed = dir.read("LPT1.TXT");
    EXPECT_NE(printed.find("\r\n" + c.header + "\r\n"), std::string::npos) << printed;

    const e2e::Finished exported = e2e::run_program(
        {e2e::TmuxSession::program_path("log_export"), "--call", "W2XYZ", "--sent", "599 NNJ"},
        {.directory = dir.path(), .environment = {tz}});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(exported.out.find("QSO: 14000 PH " + c.qso_time + " W2XYZ "), std::string::npos)
        << exported.out;
  }
}

}  // namespace
