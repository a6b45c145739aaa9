// The fault sweep: a run of a program is repeated with each disk failure
// injected at each of the writes and syncs that a clean run makes, in turn,
// and each repeat must end with the failure's report and lose nothing.
//
//   const DiskCalls whole = ...;               // counted on a clean run
//   sweep_disk_faults(whole, [&](const InjectedFault& f) {
//     TestConsole t;
//     f.inject(t.disk);
//     EXPECT_EQ(run(t), 1);
//     EXPECT_TRUE(shows_report(t.console.screen, f.fault.message));
//   });
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "console/testing/fakes.h"

namespace console::testing {

struct DiskFault {
  const char* name;
  int error;            // errno the disk returns
  std::string message;  // the run-time error report it must give
};

inline const std::vector<DiskFault> kDiskFaults = {
    {"disk full", ENOSPC, "Disk full"},
    {"write-protected", EROFS, "Disk Write Protect"},
    {"not ready", ENXIO, "Disk not Ready"},
    {"media error", EIO, "Disk Media Error"},
};

// The writes and syncs of a clean run: the places a sweep fails in turn.
struct DiskCalls {
  int writes = 0;
  int syncs = 0;
};

// The writes and syncs `disk` has seen since it was made.
inline DiskCalls disk_calls(const FaultyDisk& disk) { return {disk.writes(), disk.syncs()}; }

// One failure of a sweep: `fault` at the nth write (that write alone, or,
// `sticky`, every write from it on) or at the nth sync.
struct InjectedFault {
  enum class At { kWrite, kSync };
  const DiskFault& fault;
  At at;
  int nth;
  bool sticky;

  // Sets `disk` to fail so, counted from now.
  void inject(FaultyDisk& disk) const {
    if (at == At::kWrite) {
      disk.fail_write(nth, fault.error, sticky);
    } else {
      disk.fail_sync(nth, fault.error);
    }
  }
  // "disk full at write 3 and every write after it", "media error at sync 2".
  std::string name() const {
    return std::string(fault.name) + (at == At::kWrite ? " at write " : " at sync ") +
           std::to_string(nth) + (sticky ? " and every write after it" : "");
  }
};

// Which failures of a write a sweep injects.
enum class WriteFailures {
  kAloneAndFromThereOn,  // the write alone, then it and every write after it
  kAlone,
};

// Calls `run` for each disk fault at each of the `calls.writes` writes and
// each of the `calls.syncs` syncs, the failure named in a scoped trace.
inline void sweep_disk_faults(const DiskCalls& calls,
                              const std::function<void(const InjectedFault&)>& run,
                              WriteFailures writes = WriteFailures::kAloneAndFromThereOn) {
  for (int nth = 1; nth <= calls.writes; ++nth) {
    for (const DiskFault& fault : kDiskFaults) {
      for (const bool sticky : {false, true}) {
        if (sticky && writes == WriteFailures::kAlone) continue;
        const InjectedFault f{fault, InjectedFault::At::kWrite, nth, sticky};
        SCOPED_TRACE(f.name());
        run(f);
      }
    }
  }
  for (int nth = 1; nth <= calls.syncs; ++nth) {
    for (const DiskFault& fault : kDiskFaults) {
      const InjectedFault f{fault, InjectedFault::At::kSync, nth, false};
      SCOPED_TRACE(f.name());
      run(f);
    }
  }
}

// Whether a row of the screen begins with the report: the message,
// " at address " and the place (the rest of the row may hold what the report
// was written over).
inline bool shows_report(const Screen& screen, const std::string& message) {
  const std::regex report(message + " at address [0-9A-F]{4}:[0-9A-F]{4}");
  for (int r = 1; r <= Screen::kRows; ++r)
    if (std::regex_search(screen.row_text(r), report, std::regex_constants::match_continuous))
      return true;
  return false;
}

}  // namespace console::testing
