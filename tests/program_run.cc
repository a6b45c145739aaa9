/*
 * Starts a program with posix_spawnp, polls until it ends or its time is up, and returns its
 * output and status in a Finished. Both output streams go to temporary files rather than pipes, so
 * a program that writes a lot can't block on a full pipe while the parent only polls. The files
 * are read back once the wait loop has ended, and their destructors remove them on every return
 * path.
 */
#include "tests/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {
namespace {

// A file that takes one output stream of the program, removed afterwards.
class CaptureFile {
 public:
  CaptureFile() {
    const char* base = std::getenv("TMPDIR");
    path_ = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/e2e-out-XXXXXX";
    // mkstemp writes the chosen name over the XXXXXX in place, so path_ then names the real file.
    fd_ = ::mkstemp(path_.data());
    if (fd_ < 0) throw std::runtime_error("mkstemp failed");
  }
  ~CaptureFile() {
    ::close(fd_);
    ::unlink(path_.c_str());
  }
  // A copy would close the same descriptor and unlink the same path a second time.
  CaptureFile(const CaptureFile&) = delete;
  CaptureFile& operator=(const CaptureFile&) = delete;
  int fd() const { return fd_; }
  std::string content() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::string path_;
  int fd_;
};

}  // namespace

Finished run_program(const std::vector<std::string>& argv, const RunOptions& options) {
  Finished result;
  if (argv.empty()) {
    result.err = "nothing to run";
    return result;
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) env_strings.emplace_back(*e);
  for (const std::string& setting : options.environment) {
    // The name keeps its '=', so "PATH=/x" replaces "PATH=..." but leaves "PATHEXT=..." alone. Of
    // two settings for one name, the later wins.
    const std::string name = setting.substr(0, setting.find('=') + 1);
    std::erase_if(env_strings, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
    env_strings.push_back(setting);
  }
  std::vector<char*> env;
  // Pointers are taken only once env_strings is complete, as a later push_back or erase could
  // leave them dangling.
  for (std::string& e : env_strings) env.push_back(e.data());
  env.push_back(nullptr);

  CaptureFile out, err;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.fd(), 1);
  posix_spawn_file_actions_adddup2(&actions, err.fd(), 2);
  if (!options.directory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, options.directory.c_str());
  // Its own process group, so that a timeout stops whatever it started.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 means the child's own pid becomes its group id, which is why kill can address the
  // group as -pid.
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const int spawn_error =
      posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawn_error != 0) {
    result.err = "cannot start " + argv[0] + ": " + std::strerror(spawn_error);
    return result;
  }

  const auto deadline = std::chrono::steady_clock::now() + options.timeout;
  int wstatus = 0;
  bool timed_out = false;
  for (;;) {
    // WNOHANG gives 0 while the child still runs, so the loop goes on to the deadline check.
    const pid_t done = ::waitpid(pid, &wstatus, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;
    if (!timed_out && std::chrono::steady_clock::now() >= deadline) {
      ::kill(-pid, SIGKILL);
      // The loop keeps going after the kill so that waitpid still reaps the child; the flag stops
      // a second kill.
      timed_out = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  result.out = out.content();
  result.err = err.content();
  if (timed_out) {
    result.err += "\n[" + argv[0] + " ran past its timeout and was killed]";
    return result;
  }
  if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  // For example, a program ended by SIGKILL (9) gives 137.
  if (WIFSIGNALED(wstatus)) result.status = 128 + WTERMSIG(wstatus);
  return result;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace e2e
