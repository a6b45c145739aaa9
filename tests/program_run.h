// Runs a program without a terminal, as a shell script would: standard
// input on /dev/null, standard output and standard error kept apart, the
// exit status. For the tests of command lines, installing and packaging.
//
//   const e2e::Finished f = e2e::run_program({"/bin/echo", "hi"});
//   EXPECT_EQ(f.status, 0);
//   EXPECT_EQ(f.out, "hi\n");
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace e2e {

struct RunOptions {
  std::string directory;                 // working directory ("" : the test's own)
  std::vector<std::string> environment;  // extra "NAME=value" settings
  std::chrono::seconds timeout{120};     // then the program is killed
};

struct Finished {
  // The exit status; 128 + n when signal n ended it; -1 when it could not
  // be started or ran past its timeout (`err` then says which).
  int status = -1;
  std::string out, err;
};

// Runs argv (argv[0] found on PATH unless it holds a '/').
Finished run_program(const std::vector<std::string>& argv, const RunOptions& options = {});

// The lines of a program's output, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

}  // namespace e2e
