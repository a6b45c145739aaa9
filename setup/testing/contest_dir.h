// What a setup test looks at in its contest directory.
#pragma once

#include <set>
#include <string>

#include "console/testing/fakes.h"

namespace setup::testing {

// The names in the directory, the band lock files left out: setup takes
// the lock of each band log file as the logger does, and they hold nothing.
inline std::set<std::string> contest_files_in(const console::testing::TempDir& dir) {
  std::set<std::string> names;
  for (const std::string& name : dir.names())
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".LCK") != 0) names.insert(name);
  return names;
}

}  // namespace setup::testing
