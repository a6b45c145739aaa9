#include "tests/tmux_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {
namespace {

constexpr auto kPollInterval = 20ms;

struct Run {
  int status = -1;
  std::string output;  // standard output and standard error together
};

// Runs argv with standard input on /dev/null and collects its output.
Run run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  pid_t pid = 0;
  int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  Run result;
  if (err != 0) {
    close(fds[0]);
    result.output = std::string("cannot start ") + argv[0] + ": " + std::strerror(err);
    return result;
  }
  char buf[4096];
  for (;;) {
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.output.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return result;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string trim_right(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// libfaketime.so.1 where Debian and others install it.
std::string libfaketime_path() {
  namespace fs = std::filesystem;
  std::vector<fs::path> dirs = {"/usr/lib/x86_64-linux-gnu/faketime", "/usr/lib/faketime",
                                "/usr/lib64/faketime", "/usr/local/lib/faketime"};
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator("/usr/lib", ec)) {
    dirs.push_back(e.path() / "faketime");
  }
  for (const fs::path& d : dirs) {
    fs::path lib = d / "libfaketime.so.1";
    if (fs::exists(lib, ec)) return lib.string();
  }
  return "";
}

// Asks `done` every poll interval until it holds or `timeout` has passed;
// whether it held. It is asked once more at the deadline, so a wait of 0
// still looks once.
bool poll_until(std::chrono::milliseconds timeout, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

std::string join(const std::vector<std::string>& rows) {
  std::string out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i) out += '\n';
    out += rows[i];
  }
  return out;
}

}  // namespace

std::string TmuxSession::program_path(const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  const char* bin = std::getenv("BIN_DIR");
  std::filesystem::path dir;
  if (bin != nullptr && *bin != '\0') {
    dir = bin;
  } else {
    // Run by hand: the programs are built next to the test binary.
    std::error_code ec;
    dir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  }
  return std::filesystem::absolute(dir / name).lexically_normal().string();
}

TmuxSession::TmuxSession(const std::string& program, SessionOptions options) {
  char dir[] = "/tmp/e2e-tmux-XXXXXX";
  if (mkdtemp(dir) == nullptr) throw std::runtime_error("cannot make a socket directory");
  dir_ = dir;
  socket_ = dir_ + "/socket";
  status_file_ = dir_ + "/status";

  std::string cwd = options.directory.empty() ? "." : options.directory;
  cwd = std::filesystem::absolute(cwd).lexically_normal().string();
  std::string size = std::to_string(options.columns) + "x" + std::to_string(options.rows);

  // A shell runs the program and writes its exit status to a file: tmux
  // now and then leaves a pane's program unreaped, and then never knows
  // how it ended. The shell only notes end signals (a trap with a command),
  // so the program gets them with their default action and sees them
  // itself; the shell waits for it either way. A watcher, detached from the
  // pane's terminal and deaf to its hangup, kills the server should the
  // test process die without doing so (a test run stopped by a timeout),
  // so nothing is left running.
  const char* script =
      "f=$1; w=$2; t=$3; shift 3; "
      "(trap '' HUP; while kill -0 \"$w\" 2>/dev/null; do sleep 1; done; tmux -S \"$t\" "
      "kill-server; rm -rf \"${t%/socket}\") "
      "</dev/null >/dev/null 2>&1 & "
      "trap : HUP INT TERM; \"$@\"; s=$?; echo $s > \"$f.new\"; mv \"$f.new\" \"$f\"";
  std::vector<std::string> command = {
      "sh",    "-c",  script, "sh",  status_file_, std::to_string(getpid()),
      socket_, "env", "-u",   "TMUX"};
  const char* locale = options.utf8 ? "C.UTF-8" : "C";
  command.push_back(std::string("LC_ALL=") + locale);
  command.push_back(std::string("LANG=") + locale);
  for (const std::string& e : options.environment) command.push_back(e);
  if (!options.fake_time.empty()) {
    // The library is preloaded straight, not through the faketime command:
    // that one leaves a named semaphore behind when a test kills it, and a
    // later run that gets the same process id then fails to start.
    std::string library = libfaketime_path();
    if (library.empty()) throw std::runtime_error("libfaketime not found (package faketime)");
    command.push_back("LD_PRELOAD=" + library);
    command.push_back("FAKETIME=" + std::string(options.freeze_time ? "" : "@") +
                      options.fake_time);
    // Monotonic clocks stay real, so key timeouts inside the program work.
    command.push_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
    command.push_back("DONT_FAKE_MONOTONIC=1");
    // The preloaded library comes ahead of a sanitizer build's runtime.
    const char* asan = std::getenv("ASAN_OPTIONS");
    command.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                      (asan != nullptr && *asan != '\0' ? ":" : "") + "verify_asan_link_order=0");
  }
  command.push_back(program_path(program));
  for (const std::string& a : options.args) command.push_back(a);

  // Options are set before the session exists, so the program starts in a
  // pane of the final size that stays after it ends.
  std::vector<std::string> args = {"start-server"};
  auto set = [&](const std::string& name, const std::string& value) {
    args.insert(args.end(), {";", "set-option", "-g", name, value});
  };
  set("exit-empty", "off");
  set("status", "off");
  set("remain-on-exit", "on");
  set("remain-on-exit-format", "");
  set("default-terminal", options.term);
  set("default-size", size);
  set("history-limit", "200");
  args.insert(args.end(),
              {";", "new-session", "-d", "-s", target_, "-x", std::to_string(options.columns), "-y",
               std::to_string(options.rows), "-c", cwd, "--"});
  args.insert(args.end(), command.begin(), command.end());
  try {
    tmux(args);
  } catch (...) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    throw;
  }
}

TmuxSession::~TmuxSession() {
  int dead = 1;
  long pid = 0;
  try {
    std::istringstream in(
        tmux({"display-message", "-p", "-t", target_, "#{pane_dead} #{pane_pid}"}));
    in >> dead >> pid;
  } catch (...) {
  }
  // Killing the server hangs up the pane; a program that ignores that is
  // killed outright a moment later, so no test leaves a process behind.
  run({"tmux", "-S", socket_, "kill-server"});
  if (dead == 0 && pid > 0 && !poll_until(2s, [&] { return status_from_file().has_value(); }))
    kill(-static_cast<pid_t>(pid), SIGKILL);
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::string TmuxSession::tmux(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"tmux", "-u", "-S", socket_, "-f", "/dev/null"};
  argv.insert(argv.end(), args.begin(), args.end());
  Run r = run(argv);
  if (r.status != 0) {
    std::string cmd;
    for (const std::string& a : args) cmd += " " + a;
    throw std::runtime_error("tmux" + cmd + " failed: " + r.output);
  }
  return r.output;
}

void TmuxSession::type(std::string_view text) {
  if (text.empty()) return;
  tmux({"send-keys", "-t", target_, "-l", "--", std::string(text)});
}

void TmuxSession::press(std::string_view key) {
  tmux({"send-keys", "-t", target_, std::string(key)});
}

void TmuxSession::press(std::initializer_list<std::string_view> keys) {
  std::vector<std::string> args = {"send-keys", "-t", target_};
  for (std::string_view k : keys) args.emplace_back(k);
  tmux(args);
}

void TmuxSession::send_bytes(std::string_view bytes) {
  if (bytes.empty()) return;
  std::vector<std::string> args = {"send-keys", "-t", target_, "-H"};
  for (char c : bytes) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
    args.emplace_back(hex);
  }
  tmux(args);
}

void TmuxSession::send_bytes_apart(std::string_view bytes, std::chrono::milliseconds gap) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) std::this_thread::sleep_for(gap);
    send_bytes(bytes.substr(i, 1));
  }
}

SessionOptions contest_session(const std::string& directory, Clock clock) {
  SessionOptions o = SessionOptions().in(directory);
  o.fake_time = "1985-01-15 14:02:00";
  o.freeze_time = clock == Clock::kFrozen;
  o.environment.push_back("TZ=UTC");
  return o;
}

::testing::AssertionResult choose_band(TmuxSession& s, std::string_view band) {
  if (auto r = s.wait_for_row(23, "ENTER NEW BAND:"); !r) return r;
  s.type(band);
  s.press("Enter");
  return s.wait_for(std::string(79, '-'));
}

std::vector<std::string> reverse_video_spans(const std::string& row) {
  std::vector<std::string> spans;
  std::size_t at = 0;
  while ((at = row.find("\033[7m", at)) != std::string::npos) {
    at += 4;
    const std::size_t end = row.find("\033[", at);
    spans.push_back(row.substr(at, end == std::string::npos ? std::string::npos : end - at));
  }
  return spans;
}

std::vector<std::string> TmuxSession::full_rows(bool attributes) const {
  // -N keeps the blanks at the row ends (and their attributes).
  std::vector<std::string> args = {"capture-pane", "-p", "-N", "-t", target_};
  if (attributes) args.push_back("-e");
  return split_lines(tmux(args));
}

std::vector<std::string> TmuxSession::rows() const {
  std::vector<std::string> rows = full_rows(false);
  for (std::string& r : rows) r = trim_right(r);
  return rows;
}

std::vector<std::string> TmuxSession::rows_with_history() const {
  std::vector<std::string> rows =
      split_lines(tmux({"capture-pane", "-p", "-S", "-", "-E", "-", "-t", target_}));
  for (std::string& r : rows) r = trim_right(r);
  return rows;
}

std::string TmuxSession::row(int n) const {
  std::vector<std::string> all = rows();
  if (n < 1 || n > static_cast<int>(all.size())) return "";
  return all[n - 1];
}

std::string TmuxSession::screen() const { return join(rows()); }

std::vector<std::string> TmuxSession::rows_with_attributes() const { return full_rows(true); }

std::string TmuxSession::screen_with_attributes() const { return join(rows_with_attributes()); }

std::pair<int, int> TmuxSession::cursor() const {
  std::istringstream in(tmux({"display-message", "-p", "-t", target_, "#{cursor_y} #{cursor_x}"}));
  int y = -1, x = -1;
  in >> y >> x;
  return {y + 1, x + 1};
}

// The status the shell wrote, if it could.
std::optional<int> TmuxSession::status_from_file() const {
  std::ifstream in(status_file_);
  int status = 0;
  if (!(in >> status)) return std::nullopt;
  return status;
}

// A pane is dead once its terminal is closed: the shell has ended. If no
// status was written, the shell was killed along with the program (a signal
// to the process group).
bool TmuxSession::exited() const {
  if (status_from_file()) return true;
  std::string dead = tmux({"display-message", "-p", "-t", target_, "#{pane_dead}"});
  return dead.starts_with("1");
}

std::optional<int> TmuxSession::exit_status() const {
  if (std::optional<int> status = status_from_file()) return status;
  std::istringstream in(
      tmux({"display-message", "-p", "-t", target_, "#{pane_dead} #{pane_dead_signal}"}));
  int dead = 0, signal = 0;
  if (in >> dead >> signal && dead == 1 && signal > 0) return 128 + signal;
  return std::nullopt;
}

bool TmuxSession::alternate_screen() const {
  return tmux({"display-message", "-p", "-t", target_, "#{alternate_on}"}).starts_with("1");
}

void TmuxSession::send_signal(int signal) {
  std::string out = tmux({"display-message", "-p", "-t", target_, "#{pane_pid}"});
  pid_t pid = static_cast<pid_t>(std::stol(out));
  // The pane's shell leads its own process group; the program is in it.
  if (kill(-pid, signal) != 0) kill(pid, signal);
}

void TmuxSession::record_output() {
  tmux({"pipe-pane", "-O", "-t", target_, "cat > '" + dir_ + "/output'"});
}

std::string TmuxSession::recorded_output() const {
  std::ifstream in(dir_ + "/output", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

::testing::AssertionResult TmuxSession::wait_for_output(std::string_view bytes,
                                                        std::chrono::milliseconds timeout) {
  if (poll_until(timeout, [&] { return recorded_output().find(bytes) != std::string::npos; }))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "not written after " << timeout.count() << " ms";
}

void TmuxSession::resize(int columns, int rows) {
  tmux({"resize-window", "-t", target_, "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

::testing::AssertionResult TmuxSession::wait_until(
    const std::function<bool(const std::vector<std::string>&)>& ready,
    std::chrono::milliseconds timeout) {
  std::vector<std::string> last;
  if (poll_until(timeout, [&] {
        last = rows();
        return ready(last);
      }))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "after " << timeout.count() << " ms the screen is:\n"
                                       << join(last) << "\n[end of screen]";
}

::testing::AssertionResult TmuxSession::wait_for(std::string_view text,
                                                 std::chrono::milliseconds timeout) {
  // Matched against the rows with their trailing blanks, so a prompt that
  // ends in a blank ("Name: ") is found.
  if (poll_until(timeout, [&] { return join(full_rows(false)).find(text) != std::string::npos; }))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "\"" << text << "\" not shown after " << timeout.count() << " ms; the screen is:\n"
         << screen() << "\n[end of screen]";
}

::testing::AssertionResult TmuxSession::wait_for_row(int n, std::string_view text,
                                                     std::chrono::milliseconds timeout) {
  std::string want = trim_right(std::string(text));
  ::testing::AssertionResult r = wait_until(
      [&](const std::vector<std::string>& rows) {
        return n >= 1 && n <= static_cast<int>(rows.size()) && rows[n - 1] == want;
      },
      timeout);
  if (!r) {
    return ::testing::AssertionFailure()
           << "row " << n << " is not \"" << want << "\"; " << r.message();
  }
  return r;
}

::testing::AssertionResult TmuxSession::wait_for_exit(std::chrono::milliseconds timeout) {
  if (poll_until(timeout, [&] { return exited(); })) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the program still runs after " << timeout.count() << " ms; the screen is:\n"
         << screen() << "\n[end of screen]";
}

}  // namespace e2e
