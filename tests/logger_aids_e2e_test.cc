// The logger's operating aids in a real terminal: check partial from a
// master list on row 15, the country of each call from a country file and
// the rig through a real rigctld on row 16, and their refusals before the
// terminal is taken. The files are written by each test in their published
// formats.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "aids/testing/data_files.h"
#include "aids/testing/rigctld.h"
#include "aids/testing/unanswered_host.h"
#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "tests/program_run.h"
#include "tests/tmux_session.h"

namespace {

using contest::testing::Record;

// A contest of sections on bands 20 and 40; band 20 holds K2ABC and W1AW.
const std::vector<Record> kLogged = {{.prefix = "K2", .suffix = "ABC", .time = "09:30"},
                                     {.prefix = "W1", .suffix = "AW", .time = "09:31"}};

void write_contest(const console::testing::TempDir& dir) {
  dir.write("HAMDES.DAT",
            contest::testing::ContestFile{
                .description = "E2E AIDS CONTEST", .dupe_sheet_kind = 0, .bands = {"20", "40"}}
                .bytes());
  dir.write("HM20.DAT", contest::testing::band_log_of(kLogged));
  dir.write("MASTER.SCP", std::string(aids::testing::kMasterList));
  dir.write("cty.dat", std::string(aids::testing::kCountryFile));
}

// Row 16's rig part begins at column 41.
const std::string kLeftOfRig(40, ' ');

// Puts the dummy rig on 14025 kHz CW: row 16 then reads
// kLeftOfRig + "RIG   14025.0 KHZ CW".
void tune_to_14025_cw(const aids::testing::Rigctld& rigctld) {
  ASSERT_TRUE(rigctld.rigctl({"F", "14025000"}));
  ASSERT_TRUE(rigctld.rigctl({"M", "CW", "500"}));
}

// Waits until row 16 shows the rig answering, whatever it is tuned to (a
// rigctld started again puts the dummy rig on its own frequency).
::testing::AssertionResult wait_for_rig_online(e2e::TmuxSession& s) {
  return s.wait_until([](const std::vector<std::string>& rows) {
    return rows[15].starts_with(kLeftOfRig + "RIG ") &&
           rows[15].find("OFFLINE") == std::string::npos;
  });
}

void stop(e2e::TmuxSession& s) {
  s.press("F8");
  ASSERT_TRUE(s.wait_for_exit());
  EXPECT_EQ(s.exit_status(), 0) << s.screen();
}

TEST(LoggerAids, CheckPartialRowsWithTheLoggedCallsInReverseVideo) {
  console::testing::TempDir dir;
  write_contest(dir);
  e2e::TmuxSession s("logger", e2e::contest_session(dir.path()).with_args({"--scp", "MASTER.SCP"}));
  ASSERT_TRUE(e2e::choose_band(s));
  EXPECT_EQ(s.row(15), "");

  const struct {
    const char* keys;
    const char* row;
    std::vector<std::string> reversed;
  } steps[] = {
      {"k2", "", {}},
      {"a", "K2AB K2ABC K2ABCD", {"K2ABC", "K2ABCD"}},  // K2ABCD has K2ABC's call key
      {" ", "", {}},
      {"2ab", "K2AB K2ABC K2ABCD N2AB", {"K2ABC", "K2ABCD"}},
      {" w1aw", "W1AW KH6/W1AW W1AWX", {"W1AW"}},
      {"/", "", {}},
      {" 599 nnj n2a", "N2AB", {}},
      {"b 599 nnj\r", "", {}},
      {"n2a", "N2AB", {"N2AB"}},  // logged just now
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.keys);
    std::string keys = step.keys;
    const bool enter = !keys.empty() && keys.back() == '\r';
    if (enter) keys.pop_back();
    s.type(keys);
    if (enter) {
      s.press("Enter");
      ASSERT_TRUE(s.wait_for_row(14, " 3  N2  AB      NNJ  599 PH 01-15-85 14:02"));
    }
    ASSERT_TRUE(s.wait_for_row(15, step.row));
    EXPECT_EQ(e2e::reverse_video_spans(s.rows_with_attributes()[14]), step.reversed);
  }
  // The word typed goes on where it was.
  EXPECT_EQ(s.cursor().first, 23);
  stop(s);
  std::vector<Record> logged = kLogged;
  logged.push_back({.prefix = "N2", .suffix = "AB"});
  EXPECT_EQ(dir.read("HM20.DAT"), contest::testing::band_log_of(logged));
}

TEST(LoggerAids, TheCountryOfEachCallChecked) {
  console::testing::TempDir dir;
  write_contest(dir);
  e2e::TmuxSession s("logger", e2e::contest_session(dir.path()).with_args({"--cty", "cty.dat"}));
  ASSERT_TRUE(e2e::choose_band(s));
  EXPECT_EQ(s.row(16), "");
  // Each call differs in its country text from the one before, so that the
  // wait sees the new one.
  const struct {
    const char* call;
    const char* row;  // columns 1-40, the blanks at the end left out
  } calls[] = {
      {"w1aw", "United States of America    NA  CQ 5"},
      {"kh6lc", "Hawaii                      OC  CQ 31"},
      {"k6xyz", "United States of America    NA  CQ 3"},
      {"ve8abc", "Canada                      NA  CQ 1"},
      {"w1aw/kh6", "Hawaii                      OC  CQ 31"},
      {"dl1abc/p", "Fed. Rep. of Germany        EU  CQ 14"},
      {"4x4ab", "Israel                      AS  CQ 20"},
      {"w1aw/mm", "Maritime mobile"},
      {"3da0xx", "Unknown country"},
      {"kh6xx", "United States of America    NA  CQ 5"},
  };
  for (const auto& c : calls) {
    SCOPED_TRACE(c.call);
    s.type(std::string(c.call) + " ");
    ASSERT_TRUE(s.wait_for_row(16, c.row));
  }
  // It stays with its call through the other words and the commit.
  s.type("599 nnj");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(14, " 3  KH6 XX      NNJ  599 PH 01-15-85 14:02"));
  EXPECT_EQ(s.row(16), "United States of America    NA  CQ 5");
  stop(s);
}

// The README's example with Debian's files (hamradio-files), when they are
// installed: they are taken whole, and answer for a call everyone knows.
TEST(LoggerAids, DebiansMasterListAndCountryFile) {
  const std::string scp = "/usr/share/hamradio-files/MASTER.SCP";
  const std::string cty = "/usr/share/hamradio-files/cty.dat";
  if (::access(scp.c_str(), R_OK) != 0 || ::access(cty.c_str(), R_OK) != 0)
    GTEST_SKIP() << "hamradio-files is not installed";
  console::testing::TempDir dir;
  write_contest(dir);
  e2e::TmuxSession s("logger",
                     e2e::contest_session(dir.path()).with_args({"--scp", scp, "--cty", cty}));
  ASSERT_TRUE(e2e::choose_band(s));
  s.type("w1aw");
  ASSERT_TRUE(s.wait_until([](const std::vector<std::string>& rows) {
    return (" " + rows[14] + " ").find(" W1AW ") != std::string::npos;
  }));
  s.type(" ");
  ASSERT_TRUE(s.wait_for_row(16, "United States of America    NA  CQ 5"));
  EXPECT_EQ(s.row(15), "");
  stop(s);
}

// With the aids' files in the directory but no option, rows 15 and 16 stay
// blank and the band log file is as the logger has always written it.
TEST(LoggerAids, WithNoOptionRowsFifteenAndSixteenStayBlank) {
  console::testing::TempDir dir;
  write_contest(dir);
  e2e::TmuxSession s("logger", e2e::contest_session(dir.path()).with_args({}));
  ASSERT_TRUE(e2e::choose_band(s));
  s.type("k2a");
  ASSERT_TRUE(s.wait_for_row(23, "k2a"));
  s.type("bc 599 nnj");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(14, " 3  K2  ABC     NNJ  599 PH 01-15-85 14:02"));
  EXPECT_EQ(s.row(15), "");
  EXPECT_EQ(s.row(16), "");
  stop(s);
  std::vector<Record> logged = kLogged;
  logged.push_back({.prefix = "K2", .suffix = "ABC"});
  EXPECT_EQ(dir.read("HM20.DAT"), contest::testing::band_log_of(logged));
}

// The libraries the logger running in the session's pane has mapped, one
// line of /proc/PID/maps each that names hamlib. The pane's shell runs
// the program as one of its children.
std::vector<std::string> hamlib_mappings(e2e::TmuxSession& s) {
  std::istringstream pane(s.tmux({"display-message", "-p", "#{pane_pid}"}));
  long shell = 0;
  pane >> shell;
  const std::string logger = std::filesystem::canonical(e2e::TmuxSession::program_path("logger"));
  std::ifstream children("/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) +
                         "/children");
  std::vector<std::string> found;
  bool seen = false;
  for (long child = 0; children >> child;) {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/exe", ec);
    if (ec || exe != logger) continue;
    seen = true;
    std::ifstream maps("/proc/" + std::to_string(child) + "/maps");
    for (std::string line; std::getline(maps, line);)
      if (line.find("libhamlib") != std::string::npos) found.push_back(line);
  }
  EXPECT_TRUE(seen) << "no logger process under the pane's shell " << shell;
  return found;
}

// hamlib is loaded only for --rig: a logger without it never maps hamlib
// (nor what hamlib needs), one with it does.
TEST(LoggerAids, HamlibIsMappedOnlyWithARig) {
  console::testing::TempDir dir;
  write_contest(dir);
  {
    e2e::TmuxSession s(
        "logger",
        e2e::contest_session(dir.path()).with_args({"--scp", "MASTER.SCP", "--cty", "cty.dat"}));
    ASSERT_TRUE(e2e::choose_band(s));
    EXPECT_EQ(hamlib_mappings(s), std::vector<std::string>());
    stop(s);
  }
  e2e::TmuxSession s("logger", e2e::contest_session(dir.path()).with_args({"--rig", "1"}));
  ASSERT_TRUE(e2e::choose_band(s));
  EXPECT_NE(hamlib_mappings(s), std::vector<std::string>());
  stop(s);
}

// The rig through a real rigctld with hamlib's dummy rig: row 16 follows
// it while the operator types, the logger's mode follows its mode, the
// commit stores its frequency, a frequency off the band sounds the tone
// once, and a rigctld that dies shows offline while logging goes on.
TEST(LoggerAids, TheRigThroughRigctldKilledMidContest) {
  aids::testing::Rigctld rigctld;
  tune_to_14025_cw(rigctld);
  console::testing::TempDir dir;
  write_contest(dir);
  e2e::TmuxSession s(
      "logger",
      e2e::contest_session(dir.path()).with_args({"--rig", "2", "--rig-port", rigctld.address()}));
  ASSERT_TRUE(e2e::choose_band(s));
  const std::string& left = kLeftOfRig;
  ASSERT_TRUE(s.wait_for_row(16, left + "RIG   14025.0 KHZ CW"));

  // A contact in the rig's mode, at its frequency.
  s.type("k3abc 599 nnj");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(14, " 3  K3  ABC     NNJ  599 CW 01-15-85 14:02"));

  // The rig moves while a call is half typed: the row follows, the mode
  // with it, and the call goes on where it was.
  s.type("n2a");
  ASSERT_TRUE(s.wait_until([](const std::vector<std::string>& rows) {
    return rows[22].ends_with(" n2a") || rows[22].ends_with("nnjn2a");
  }));
  const std::pair<int, int> cursor = s.cursor();
  ASSERT_TRUE(rigctld.rigctl({"M", "USB", "2400"}));
  ASSERT_TRUE(rigctld.rigctl({"F", "14250000"}));
  ASSERT_TRUE(s.wait_for_row(16, left + "RIG   14250.0 KHZ USB"));
  EXPECT_EQ(s.cursor(), cursor);
  s.type("b 599 nnj");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(14, " 4  N2  AB      NNJ  599 PH 01-15-85 14:02"));

  // F2 still toggles the mode; the rig, still on USB, leaves it so.
  s.press("F2");
  s.type("w2xyz 599 nnj");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(14, " 5  W2  XYZ     NNJ  599 CW 01-15-85 14:02"));

  // Off the band: the row says so, with the warning tone once.
  s.record_output();
  ASSERT_TRUE(rigctld.rigctl({"F", "7025000"}));
  ASSERT_TRUE(s.wait_for_row(16, left + "RIG    7025.0 KHZ USB     OUT OF BAND"));
  ASSERT_TRUE(s.wait_for_output("\a"));
  ASSERT_TRUE(rigctld.rigctl({"F", "7030000"}));
  ASSERT_TRUE(s.wait_for_row(16, left + "RIG    7030.0 KHZ USB     OUT OF BAND"));
  ASSERT_TRUE(rigctld.rigctl({"F", "14200000"}));
  ASSERT_TRUE(s.wait_for_row(16, left + "RIG   14200.0 KHZ USB"));
  const std::string output = s.recorded_output();
  EXPECT_EQ(std::count(output.begin(), output.end(), '\a'), 1) << output;

  // The rigctld dies: row 16 says the rig is offline, and a contact is
  // logged without a frequency.
  rigctld.kill();
  ASSERT_TRUE(s.wait_for_row(16, left + "RIG OFFLINE"));
  s.type("k1zz 599 nnj");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(14, " 6  K1  ZZ      NNJ  599 CW 01-15-85 14:02"));
  // And back again.
  ASSERT_TRUE(rigctld.restart());
  ASSERT_TRUE(wait_for_rig_online(s));
  stop(s);

  std::vector<Record> logged = kLogged;
  logged.push_back({.prefix = "K3", .suffix = "ABC", .mode = "CW", .ninth = "14025"});
  logged.push_back({.prefix = "N2", .suffix = "AB", .ninth = "14250"});
  logged.push_back({.prefix = "W2", .suffix = "XYZ", .mode = "CW", .ninth = "14250"});
  logged.push_back({.prefix = "K1", .suffix = "ZZ", .mode = "CW"});
  EXPECT_EQ(dir.read("HM20.DAT"), contest::testing::band_log_of(logged));
}

// The fault: the terminal took the whole of the user's locale, LC_NUMERIC
// included. hamlib switches LC_NUMERIC to "C" and back around its calls on
// the rig's thread, keeping the name of the locale it found without a copy,
// and so read that name after it had freed it: a use after free that ended
// the sanitizer build of the logger at its start. Only the character set is
// taken from the locale now, so LC_NUMERIC stays "C". This test also runs in
// the sanitizer build; it opens the rig twice (the rigctld comes back), in
// a UTF-8 locale, with the real clock.
TEST(LoggerAids, RigUnderTheUsersLocale) {
  aids::testing::Rigctld rigctld;
  tune_to_14025_cw(rigctld);
  console::testing::TempDir dir;
  write_contest(dir);
  e2e::TmuxSession s("logger", e2e::SessionOptions()
                                   .in(dir.path())
                                   .with_args({"--rig", "2", "--rig-port", rigctld.address()}));
  ASSERT_TRUE(e2e::choose_band(s));
  const std::string& left = kLeftOfRig;
  ASSERT_TRUE(s.wait_for_row(16, left + "RIG   14025.0 KHZ CW"));
  rigctld.kill();
  ASSERT_TRUE(s.wait_for_row(16, left + "RIG OFFLINE"));
  ASSERT_TRUE(rigctld.restart());
  ASSERT_TRUE(wait_for_rig_online(s));
  stop(s);
}

// The fault: at its end the logger waited for its rig thread, which was
// stuck in hamlib opening a rigctld whose host does not answer, so the
// shell came back only about two minutes after STOP, or after a terminal
// it could not use. It now ends within a few seconds, its files intact.
TEST(LoggerAids, EndsAtOnceWhileTheRigsHostDoesNotAnswer) {
  aids::testing::UnansweredHost host;
  ASSERT_TRUE(host.full()) << "the listener's accept queue did not fill";
  console::testing::TempDir dir;
  write_contest(dir);
  const std::vector<std::string> args = {"--rig", "2", "--rig-port", host.address()};
  const auto hamlib_connecting = [&host] {
    for (int i = 0; i < 1000 && !host.someone_waits(); ++i) usleep(10'000);
    return host.someone_waits();
  };
  {
    e2e::TmuxSession s("logger", e2e::contest_session(dir.path()).with_args(args));
    ASSERT_TRUE(e2e::choose_band(s));
    ASSERT_TRUE(s.wait_for_row(16, kLeftOfRig + "RIG OFFLINE"));
    ASSERT_TRUE(hamlib_connecting()) << "the logger never connected to the host";
    stop(s);
  }
  EXPECT_EQ(dir.read("HM20.DAT"), contest::testing::band_log_of(kLogged));

  // No terminal: the refusal, as without the rig.
  std::vector<std::string> argv = {e2e::TmuxSession::program_path("logger")};
  argv.insert(argv.end(), args.begin(), args.end());
  const e2e::Finished f =
      e2e::run_program(argv, {.directory = dir.path(), .timeout = std::chrono::seconds(30)});
  EXPECT_EQ(f.status, 1) << f.err;
  EXPECT_EQ(f.out, "");
  EXPECT_EQ(f.err, "logger: this program needs a terminal on standard input and output\n");
}

// A refusal is one line on standard error before the terminal is taken
// (there is none here), and nothing in the directory is touched.
TEST(LoggerAids, OptionsAndFilesThatWillNotDoAreRefusedFirst) {
  console::testing::TempDir dir;
  write_contest(dir);
  dir.write("empty.scp", "# no calls\n");
  const std::vector<std::string> names = dir.names();
  const std::string hamdes = dir.read("HAMDES.DAT"), band = dir.read("HM20.DAT");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string error;
  } cases[] = {
      {{"--scp", "missing.scp"}, 1, "cannot read missing.scp: No such file or directory"},
      {{"--scp", "empty.scp"}, 1, "empty.scp holds no call"},
      // The two files given the wrong way round.
      {{"--cty", "MASTER.SCP"}, 1, "MASTER.SCP holds no country"},
      {{"--scp", "cty.dat", "--cty", "cty.dat"}, 1, "cty.dat holds no call"},
      {{"--rig", "99999"}, 2, "option '--rig': hamlib knows no rig model 99999"},
      {{"--rig-port", "127.0.0.1:4532"}, 2, "option '--rig-port' needs '--rig'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    std::vector<std::string> argv = {e2e::TmuxSession::program_path("logger")};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const e2e::Finished f = e2e::run_program(argv, {.directory = dir.path()});
    EXPECT_EQ(f.status, c.status);
    EXPECT_EQ(f.out, "");
    EXPECT_EQ(f.err.rfind("logger: " + c.error, 0), 0u) << f.err;
    EXPECT_EQ(e2e::lines_of(f.err).size(), 1u) << f.err;
  }
  EXPECT_EQ(dir.names(), names);
  EXPECT_EQ(dir.read("HAMDES.DAT"), hamdes);
  EXPECT_EQ(dir.read("HM20.DAT"), band);
}

}  // namespace

// --follow-rig: the rig moved from 14.025 to 7.025 MHz takes the logger to
// band 40 once the contact being typed is logged, with the restart's rules
// on the message row; a band held at another position keeps it where it is.
TEST(LoggerAids, TheBandFollowsTheRig) {
  aids::testing::Rigctld rigctld;
  tune_to_14025_cw(rigctld);
  console::testing::TempDir dir;
  write_contest(dir);
  dir.write("HM40.DAT", contest::testing::band_log_of({{.prefix = "N2", .suffix = "AB"}}));
  e2e::TmuxSession s(
      "logger", e2e::contest_session(dir.path())
                    .with_args({"--rig", "2", "--rig-port", rigctld.address(), "--follow-rig"}));
  ASSERT_TRUE(e2e::choose_band(s));
  const std::string& left = kLeftOfRig;
  ASSERT_TRUE(s.wait_for_row(16, left + "RIG   14025.0 KHZ CW"));

  // Half a call typed when the rig moves: the band stays until the contact
  // is logged, and the rig's frequency goes with it, as off the band.
  s.type("k3a");
  ASSERT_TRUE(rigctld.rigctl({"F", "7025000"}));
  ASSERT_TRUE(s.wait_for_row(16, left + "RIG    7025.0 KHZ CW      OUT OF BAND"));
  EXPECT_TRUE(s.row(2).starts_with("HM20.DAT"));
  s.type("bc 599 nnj");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(2, "HM40.DAT      E2E AIDS CONTEST"));
  ASSERT_TRUE(s.wait_for_row(18, "TIME AUTO - ENTER LOGS N2AB AGAIN"));
  EXPECT_EQ(s.row(16), left + "RIG    7025.0 KHZ CW");
  EXPECT_EQ(s.row(14), " 1  N2  AB      NNJ  599 PH 01-15-85 14:02");
  // The mode follows the rig on the new band too.
  EXPECT_EQ(s.row(25).substr(10, 10), "   CW     ");

  // Band 20 taken by another position meanwhile: the rig back on 14.025
  // leaves the logger on 40, with the reason.
  {
    e2e::TmuxSession other("logger", e2e::contest_session(dir.path()).with_args({}));
    ASSERT_TRUE(e2e::choose_band(other, "20"));
    ASSERT_TRUE(rigctld.rigctl({"F", "14025000"}));
    ASSERT_TRUE(s.wait_for_row(18, "HM20.DAT IS IN USE AT ANOTHER POSITION"));
    EXPECT_TRUE(s.row(2).starts_with("HM40.DAT"));
    other.press("F8");
    ASSERT_TRUE(other.wait_for_exit());
  }
  s.type("k1zz 599 nnj");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(14, " 2  K1  ZZ      NNJ  599 CW 01-15-85 14:02"));
  stop(s);

  std::vector<Record> logged = kLogged;
  logged.push_back({.prefix = "K3", .suffix = "ABC", .mode = "CW", .ninth = "7025"});
  EXPECT_EQ(dir.read("HM20.DAT"), contest::testing::band_log_of(logged));
  EXPECT_EQ(dir.read("HM40.DAT"),
            contest::testing::band_log_of(
                {{.prefix = "N2", .suffix = "AB"},
                 {.prefix = "K1", .suffix = "ZZ", .mode = "CW", .ninth = "14025"}}));
}
