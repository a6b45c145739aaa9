// The logger waiting for a key: how often it wakes while nobody types, and
// how many reads fail on the way from a typed key to its echo. The logger
// runs in a pseudo-terminal of its own at the logging screen of an empty
// band. Wake-ups are the context switches of all its threads
// (/proc/PID/task/*/status) over a few idle seconds; failed reads are
// counted with strace (skipped when it is not installed) while contacts
// are typed a key at a time.
//
// The program measured is the logger built with this tree, or the one
// named by the environment variable LOGGER (to measure an older build).
#include <benchmark/benchmark.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"

namespace {

using namespace std::chrono_literals;

std::string logger_path() {
  const char* path = std::getenv("LOGGER");
  return path != nullptr ? path : LOGGER_PATH;
}

// The logger in a pseudo-terminal of 80x25, its output read (and kept)
// as it comes, so it never waits on a full terminal.
class PtyLogger {
 public:
  // `option`: one command-line option, or none.
  explicit PtyLogger(const std::string& dir, const char* option = nullptr) {
    struct winsize ws = {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      const std::string path = logger_path();
      execl(path.c_str(), "logger", option, static_cast<char*>(nullptr));
      _exit(127);
    }
    reader_ = std::thread([this] {
      char buffer[4096];
      for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) return;
        std::lock_guard<std::mutex> lock(mutex_);
        output_.append(buffer, static_cast<std::size_t>(n));
      }
    });
  }
  ~PtyLogger() {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ::close(master_);
    reader_.join();
  }
  pid_t pid() const { return pid_; }

  void type(const std::string& keys) { (void)!::write(master_, keys.data(), keys.size()); }

  // Waits (at most 10 s) until the output holds `text` after what it held
  // at the last wait.
  bool wait_for(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::size_t at = output_.find(text, seen_);
        if (at != std::string::npos) {
          seen_ = at + text.size();
          return true;
        }
      }
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::string output_;
  std::size_t seen_ = 0;
};

// The context switches of every thread of `pid` so far.
long context_switches(pid_t pid) {
  long total = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.starts_with("voluntary_ctxt_switches:") ||
          line.starts_with("nonvoluntary_ctxt_switches:"))
        total += std::stol(line.substr(line.find(':') + 1));
    }
  }
  return total;
}

struct Contest {
  console::testing::TempDir dir;
  Contest() {
    dir.write("HAMDES.DAT", contest::testing::ContestFile{.bands = {"20"}}.bytes());
    dir.write("HM20.DAT", contest::testing::blocks(contest::testing::kBlankMarkerRecord));
  }
};

bool at_logging_screen(PtyLogger& logger) {
  if (!logger.wait_for("ENTER NEW BAND:")) return false;
  logger.type("20\r");
  return logger.wait_for("SECTIONS WORKED:");
}

// Wake-ups a second of the idle logger, over 3 s per iteration; with
// `option` on its command line (--rate: its timer goes off once a minute).
void idle_wakeups(benchmark::State& state, const char* option) {
  Contest contest;
  PtyLogger logger(contest.dir.path(), option);
  if (!at_logging_screen(logger)) {
    state.SkipWithError("the logger did not reach its logging screen");
    return;
  }
  std::this_thread::sleep_for(500ms);  // the screen drawn, every thread settled
  double seconds = 0;
  long wakeups = 0;
  for (auto _ : state) {
    const long before = context_switches(logger.pid());
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(3s);
    wakeups += context_switches(logger.pid()) - before;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["wakeups_per_s"] = static_cast<double>(wakeups) / seconds;
}
void BM_IdleWakeups(benchmark::State& state) { idle_wakeups(state, nullptr); }
void BM_IdleWakeupsWithRate(benchmark::State& state) { idle_wakeups(state, "--rate"); }
BENCHMARK(BM_IdleWakeups)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleWakeupsWithRate)->Iterations(1)->Unit(benchmark::kSecond);

// Failed reads (EAGAIN and the like) per contact typed a key at a time,
// 15 ms apart, as strace sees them in every thread.
void BM_FailedReadsPerContact(benchmark::State& state) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) {
    state.SkipWithError("strace is not installed");
    return;
  }
  Contest contest;
  PtyLogger logger(contest.dir.path());
  if (!at_logging_screen(logger)) {
    state.SkipWithError("the logger did not reach its logging screen");
    return;
  }
  const std::string trace = contest.dir.file("strace.out");
  const std::string command = "strace -f -qq -e trace=read,readv,pread64 -e status=failed -o " +
                              trace + " -p " + std::to_string(logger.pid()) + " & echo $! > " +
                              contest.dir.file("strace.pid");
  int contacts = 0;
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("strace did not start");
      return;
    }
    std::this_thread::sleep_for(1s);  // attached to every thread
    const char* calls[] = {"w1aw", "k2ab", "n3xy", "w4zz", "k5ab"};
    for (const char* call : calls) {
      for (const char c : std::string(call) + " 599 nnj \r") {
        logger.type(std::string(1, c));
        std::this_thread::sleep_for(15ms);
      }
      ++contacts;
    }
    std::this_thread::sleep_for(300ms);
    std::ifstream pid_file(contest.dir.file("strace.pid"));
    int strace_pid = 0;
    pid_file >> strace_pid;
    ::kill(strace_pid, SIGINT);
    std::this_thread::sleep_for(300ms);
  }
  std::ifstream in(trace);
  std::string line;
  long failed = 0;
  while (std::getline(in, line)) failed += line.find(" = -1 ") != std::string::npos;
  state.counters["failed_reads_per_contact"] = static_cast<double>(failed) / contacts;
}
BENCHMARK(BM_FailedReadsPerContact)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
