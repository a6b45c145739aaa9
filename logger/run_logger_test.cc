#include "logger/run_logger.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"

namespace logger {
namespace {

// HAMDES.DAT as contest_setup writes it, with the band list `bands`.
std::string contest_file(const std::string& description, const std::vector<std::string>& bands) {
  return contest::testing::ContestFile{
      .description = description, .dupe_sheet_kind = 0, .exchange_code = 1, .bands = bands}
      .bytes();
}
using contest::testing::kEmptyBandLog;

// Scripted keys that run a hook just before the key of its number (from 1)
// is taken from the script.
class HookedKeys : public console::KeySource {
 public:
  console::testing::ScriptedKeys script;
  std::map<int, std::function<void()>> hooks;
  console::Key next_key() override {
    if (auto h = hooks.find(++taken_); h != hooks.end()) h->second();
    return script.next_key();
  }

 private:
  int taken_ = 0;
};

bool screen_shows(const console::Screen& screen, const std::string& text) {
  for (int r = 1; r <= 25; ++r) {
    if (screen.row_text(r).find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(RunLogger, NewBandRestartReadsTheChangedContestFile) {
  console::testing::TestConsole tc;
  HookedKeys keys;
  console::Console con{keys, tc.display, tc.clock, tc.disk, tc.printer};
  tc.dir.write("HAMDES.DAT", contest_file("FIRST CONTEST", {"20"}));
  tc.dir.write("HM20.DAT", kEmptyBandLog);
  tc.dir.write("HM40.DAT", kEmptyBandLog);

  keys.script.type("20\r").press(console::Key::function(5)).type("20\r40\r");
  keys.script.press(console::Key::function(8));
  // While the logging screen of band 20 waits (before F5, key 4), the
  // contest file changes: the restart must read the new one.
  int hooks_run = 0;
  keys.hooks[4] = [&] {
    ++hooks_run;
    EXPECT_TRUE(screen_shows(con.screen, "HM20.DAT      FIRST CONTEST"));
    tc.dir.write("HAMDES.DAT", contest_file("SECOND CONTEST", {"40"}));
  };
  // 20 is no longer listed, 40 is: the logging screen of band 40 waits for
  // F8 (key 11).
  keys.hooks[11] = [&] {
    ++hooks_run;
    EXPECT_TRUE(screen_shows(con.screen, "HM40.DAT      SECOND CONTEST"));
    EXPECT_EQ(con.screen.row_text(25).substr(51, 8), "  AUTO  ");
  };
  const int status = run_logger(con);
  EXPECT_EQ(status, 0);  // the stop of F8
  EXPECT_TRUE(keys.script.empty());
  EXPECT_EQ(hooks_run, 2);
  EXPECT_TRUE(screen_shows(con.screen, "STOP at address "));
  // Nothing was written to either band log file.
  EXPECT_EQ(tc.dir.read("HM20.DAT"), kEmptyBandLog);
  EXPECT_EQ(tc.dir.read("HM40.DAT"), kEmptyBandLog);
}

TEST(RunLogger, MissingContestFileEndsWithTheErrorReport) {
  console::testing::TestConsole tc;
  const int status = run_logger(tc.console);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(screen_shows(tc.console.screen, "File not found at address "));
}

}  // namespace
}  // namespace logger
