// What every fuzz target shares: one contest directory per process, emptied
// before each input, for the test console of each input to work on, and a
// check that aborts (so libFuzzer keeps the input) when something that must
// hold does not.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "fuzz/fuzz_check.h"
#include "logger/logger.h"
#include "logger/start_up.h"

namespace fuzz {

// The process's contest directory, emptied of what the last input left.
inline console::testing::TempDir& contest_dir() {
  static console::testing::TempDir dir;
  console::PosixDisk disk(dir.path());
  for (const std::string& name : disk.list()) disk.remove(name);
  return dir;
}

inline std::string bytes_of(const uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// HAMDES.DAT of a contest with the bands 20 and 40.
inline std::string contest_file(int exchange_code, bool suffix_sheets) {
  return contest::testing::ContestFile{.description = "FUZZ CONTEST",
                                       .dupe_sheet_kind = suffix_sheets ? 0 : 1,
                                       .exchange_code = exchange_code,
                                       .bands = {"20", "40"}}
      .bytes();
}

// Runs the logger start-up on band 20 of the contest directory; it must not
// fail whatever the band log file holds.
inline void start_on_band_20(logger::Logger& lg, console::testing::TestConsole& f) {
  f.keys.type("20\r");
  try {
    logger::start_up(lg);
  } catch (const console::ProgramEnd&) {
    FUZZ_CHECK(!"the start-up on band 20 failed");
  }
}

}  // namespace fuzz
