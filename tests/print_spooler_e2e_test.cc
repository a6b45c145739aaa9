// The print spooler loop of the README, run as written beside the logger in
// its terminal, with a fake `lp` on PATH that speaks as lp does: a job
// number on standard output (unless -s) and a notice on standard error.
//
// The fault it guards: the README's loop wrote lp's job number and errors
// onto the logging screen (row 23, and the echo then moved over the
// softkey labels), and said nothing of how to name a printer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "tests/tmux_session.h"

namespace {

// The README's spooler lines: the code block that starts with mkfifo.
std::string readme_spooler_lines() {
  std::ifstream in(std::string(TEST_SOURCE_DIR) + "/README.md");
  std::string line, block;
  bool in_block = false;
  while (std::getline(in, line)) {
    if (line == "    mkfifo LPT1.TXT") in_block = true;
    if (!in_block) continue;
    if (!line.starts_with("    ")) break;
    block += line.substr(4) + "\n";
  }
  return block;
}

constexpr const char* kFakeLp =
    "#!/bin/sh\n"
    "echo \"$*\" > \"$LP_OUT/args\"\n"
    "cat > \"$LP_OUT/job.new\" && mv \"$LP_OUT/job.new\" \"$LP_OUT/job\"\n"
    "case \" $* \" in *\" -s \"*) ;; *) echo \"request id is shack-7 (0 file(s))\" ;; esac\n"
    "echo \"lp: the fake spooler's notice\" >&2\n";

bool wait_for_file(const console::testing::TempDir& dir, const std::string& name) {
  for (int i = 0; i < 200; ++i) {
    if (dir.exists(name)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(PrintSpooler, TheReadmeLoopPrintsEachPrintoutAndWritesNothingOnTheScreen) {
  const std::string spooler = readme_spooler_lines();
  ASSERT_NE(spooler.find("lp -s -d PRINTER"), std::string::npos) << spooler;

  console::testing::TempDir dir, bin, out;
  dir.write(
      "HAMDES.DAT",
      contest::testing::ContestFile{.description = "E2E SPOOLER", .dupe_sheet_kind = 0}.bytes());
  dir.write("HM20.DAT", contest::testing::kEmptyBandLog);
  bin.write("lp", kFakeLp);
  ASSERT_EQ(::chmod(bin.file("lp").c_str(), 0755), 0);

  std::string lines = spooler;
  lines.replace(lines.find("PRINTER"), 7, "shack");
  const std::string script = "export PATH='" + bin.path() + "':$PATH LP_OUT='" + out.path() +
                             "'\n" + lines + "echo $! > '" + out.file("spooler.pid") + "'\nexec '" +
                             e2e::TmuxSession::program_path("logger") + "'\n";
  e2e::TmuxSession s(
      "/bin/sh", e2e::contest_session(dir.path(), e2e::Clock::kFrozen).with_args({"-c", script}));
  ASSERT_TRUE(e2e::choose_band(s));
  s.type("k2ab 599 nnj");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(14, " 1  K2  AB      NNJ  599 PH 01-15-85 14:02"));
  const std::vector<std::string> before = s.rows();

  s.press("F3");  // the log
  ASSERT_TRUE(wait_for_file(out, "job"));
  EXPECT_NE(out.read("job").find("K2AB       NNJ  599 PH"), std::string::npos) << out.read("job");
  EXPECT_EQ(out.read("args"), "-s -d shack -o raw\n");
  ASSERT_TRUE(wait_for_file(dir, "lp-errors.txt"));
  for (int i = 0; i < 100 && dir.read("lp-errors.txt").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(dir.read("lp-errors.txt"), "lp: the fake spooler's notice\n");
  // The logging screen is as it was: nothing of lp's on any row.
  EXPECT_EQ(s.rows(), before);

  // The loop is waiting for the next printout: end it, and let its open of
  // the pipe go.
  std::istringstream pid_text(out.read("spooler.pid"));
  int pid = 0;
  pid_text >> pid;
  if (pid > 0) ::kill(pid, SIGTERM);
  const int fd = ::open(dir.file("LPT1.TXT").c_str(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) ::close(fd);
}

}  // namespace
