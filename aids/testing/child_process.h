// The outside programs the aids' tests start (rigctld, rigctl, cwdaemon):
// each with /dev/null for its standard files, the default signal mask and
// SIGPIPE action (hamlib in the test may have changed both), and SIGKILL
// for it when the test program ends, so none outlives a crashed test.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace aids::testing {

// Starts `argv` (argv[0] looked up in PATH); its process id, or -1.
pid_t spawn(const std::vector<std::string>& argv);

// Waits for a child's end until a deadline; its exit status, or -1 when it
// had to be killed or did not end normally.
int wait_for_end(pid_t pid, std::chrono::steady_clock::time_point deadline);

// Kills a child with SIGKILL and reaps it.
void kill_child(pid_t pid);

}  // namespace aids::testing
