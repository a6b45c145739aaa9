/*
 * Starts child processes with fork and exec, and waits for them or kills them. A process id stays
 * valid until its child is reaped, which both wait_for_end() and kill_child() do; using it after
 * that could hit an unrelated process.
 */
#include "aids/testing/child_process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

namespace aids::testing {

pid_t spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // A parent that died before the prctl() would send no death signal; the changed parent id gives
  // that away.
  if (getppid() != parent) _exit(127);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  const int null = open("/dev/null", O_RDWR);
  for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
  execvp(args[0], args.data());
  // Reached only when execvp() fails; _exit() skips the exit handlers and stdio buffers copied
  // from the test.
  _exit(127);
}

int wait_for_end(pid_t pid, std::chrono::steady_clock::time_point deadline) {
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill_child(pid);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void kill_child(pid_t pid) {
  // kill() takes 0 as the caller's process group and -1 as every process it may signal, so a
  // failed spawn() must stop here.
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
}

}  // namespace aids::testing
