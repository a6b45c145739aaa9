// The logger's start-up as an operator meets it, the program run in a
// pseudo-terminal from a shell's fork and exec: the time to its first byte
// on the terminal, and its memory once the logging screen of a full band
// (2000 entries) is up, without aids and with each of them. The floor is a
// program linked with ncurses alone that writes one byte.
//
// LOGGER=/path/to/logger measures another build's logger (before and
// after a change, in one run); MASTER_SCP and CTY_DAT default to Debian's
// hamradio-files.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "contest/band_log.h"
#include "contest/testing/file_bytes.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string from_environment(const char* name, const std::string& otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : otherwise;
}

std::string logger_path() { return from_environment("LOGGER", BIN_DIR "/logger"); }
std::string master_list() {
  return from_environment("MASTER_SCP", "/usr/share/hamradio-files/MASTER.SCP");
}
std::string country_file() {
  return from_environment("CTY_DAT", "/usr/share/hamradio-files/cty.dat");
}

// A contest directory with a full band 20: 2000 distinct calls.
const console::testing::TempDir& contest_dir() {
  static const console::testing::TempDir* dir = [] {
    auto* d = new console::testing::TempDir;
    d->write(
        "HAMDES.DAT",
        contest::testing::ContestFile{.description = "BENCH CONTEST", .bands = {"20"}}.bytes());
    std::vector<std::string> records;
    for (int i = 0; i < contest::kMaxEntries; ++i) {
      const std::string suffix = {char('A' + i / 676 % 26), char('A' + i / 26 % 26),
                                  char('A' + i % 26)};
      records.push_back(contest::testing::Record{.prefix = contest::testing::pad("K2", 4),
                                                 .suffix = contest::testing::pad(suffix, 7),
                                                 .exchange = contest::testing::pad("NNJ", 4)}
                            .bytes());
    }
    records.push_back(contest::testing::kBlankMarkerRecord);
    d->write("HM20.DAT", contest::testing::band_log(records));
    return d;
  }();
  return *dir;
}

// A program running in a pseudo-terminal of 80 by 25 in the contest
// directory.
class InTerminal {
 public:
  explicit InTerminal(const std::vector<std::string>& argv) {
    winsize size = {};
    size.ws_row = 25;
    size.ws_col = 80;
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) return;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const std::string dir = contest_dir().path();
    started_ = Clock::now();
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      ioctl(slave, TIOCSCTTY, 0);
      for (int fd = 0; fd < 3; ++fd) dup2(slave, fd);
      if (chdir(dir.c_str()) != 0) _exit(127);
      setenv("TERM", "vt100", 1);
      setenv("LC_ALL", "C", 1);
      setenv("TZ", "UTC", 1);
      execv(args[0], args.data());
      _exit(127);
    }
    close(slave);
  }
  ~InTerminal() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  InTerminal(const InTerminal&) = delete;
  InTerminal& operator=(const InTerminal&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // The time from the fork to the first byte on the terminal; zero when
  // none came within a second.
  std::chrono::nanoseconds first_byte() {
    pollfd p = {master_, POLLIN, 0};
    if (poll(&p, 1, 1000) != 1) return {};
    const auto at = Clock::now() - started_;
    char buf[4096];
    if (read(master_, buf, sizeof buf) <= 0) return {};
    return at;
  }

  // Reads what the program writes until it is quiet for `quiet`; whether
  // `text` came in what it wrote.
  bool settle(const std::string& text, std::chrono::milliseconds quiet = 300ms) {
    std::string seen;
    const Clock::time_point deadline = Clock::now() + 10s;
    while (Clock::now() < deadline) {
      pollfd p = {master_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(quiet.count())) != 1) break;
      char buf[4096];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      seen.append(buf, static_cast<std::size_t>(n));
    }
    return seen.find(text) != std::string::npos;
  }

  void type(const std::string& keys) {
    [[maybe_unused]] const ssize_t n = write(master_, keys.data(), keys.size());
  }

  // A figure of /proc/PID/smaps_rollup ("Rss", "Pss"), in kB.
  long rollup(const std::string& name) const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/smaps_rollup");
    for (std::string key; in >> key;) {
      long kb = 0;
      if (key == name + ":" && in >> kb) return kb;
    }
    return -1;
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  Clock::time_point started_;
};

std::vector<std::string> logger_with(int aids) {
  std::vector<std::string> argv = {logger_path()};
  if (aids & 1) argv.insert(argv.end(), {"--scp", master_list()});
  if (aids & 2) argv.insert(argv.end(), {"--cty", country_file()});
  if (aids & 4) argv.insert(argv.end(), {"--rig", "1"});
  return argv;
}

// The least of the repetitions: on a busy machine the figure least
// disturbed by others.
double least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void label(benchmark::State& state) {
  static const char* names[] = {"no aids", "--scp",         "--cty",         "--scp --cty",
                                "--rig 1", "--scp --rig 1", "--cty --rig 1", "all aids"};
  state.SetLabel(names[state.range(0) & 7]);
}

void time_to_first_byte(benchmark::State& state, const std::vector<std::string>& argv) {
  for (auto _ : state) {
    InTerminal program(argv);
    const std::chrono::nanoseconds at = program.started() ? program.first_byte() : 0ns;
    if (at == 0ns) {
      state.SkipWithError(("no byte from " + argv[0]).c_str());
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(at).count());
  }
}

// Arg: the aids on (1 --scp, 2 --cty, 4 --rig with hamlib's dummy rig).
void BM_LoggerFirstByte(benchmark::State& state) {
  label(state);
  time_to_first_byte(state, logger_with(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_LoggerFirstByte)
    ->DenseRange(0, 4)
    ->ComputeStatistics("min", least)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_NcursesHelloFirstByte(benchmark::State& state) {
  time_to_first_byte(state, {BIN_DIR "/ncurses_hello"});
}
BENCHMARK(BM_NcursesHelloFirstByte)
    ->ComputeStatistics("min", least)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The memory of the logger on the logging screen of the full band (the
// time is not a figure: it holds the waits for the program to go quiet).
void BM_LoggerReady(benchmark::State& state) {
  label(state);
  long rss = 0, pss = 0;
  for (auto _ : state) {
    InTerminal program(logger_with(static_cast<int>(state.range(0))));
    if (!program.started() || !program.settle("ENTER NEW BAND:")) {
      state.SkipWithError("no band prompt");
      return;
    }
    program.type("20\r");
    program.settle("");
    rss = program.rollup("Rss");
    pss = program.rollup("Pss");
  }
  state.counters["rss_kB"] = static_cast<double>(rss);
  state.counters["pss_kB"] = static_cast<double>(pss);
}
BENCHMARK(BM_LoggerReady)->DenseRange(0, 4)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
