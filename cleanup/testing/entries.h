// What a test of log_cleanup looks for in its contest directory.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "console/testing/fakes.h"

namespace cleanup::testing {

// The entries of the directory, sorted, but for the lock files a clean-up
// takes (its band's, as HM20.LCK, and its journals', CLEANUP$.LCK): they
// stay, empty, as the logger's do.
inline std::vector<std::string> entries_but_locks(const console::testing::TempDir& dir) {
  std::vector<std::string> names = dir.names();
  std::erase_if(names, [](const std::string& n) { return n.ends_with(".LCK"); });
  return names;
}

}  // namespace cleanup::testing
