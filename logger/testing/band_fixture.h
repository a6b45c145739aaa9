// A logger on the test console with a contest directory behind it: the
// contest description file and a band log file whose records the tests
// write and read back byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/errors.h"
#include "contest/testing/file_bytes.h"
#include "logger/testing/typing_fixture.h"

namespace logger::testing {

using contest::testing::kMarker;

// A 55-byte band log record from its field values.
using Rec = contest::testing::Record;

// HAMDES.DAT as contest_setup writes it, on the bands 20 and 40.
inline std::string contest_file_bytes(const std::string& description, int exchange_code,
                                      const std::string& kind = " 0 ") {
  return contest::testing::text_file({description, kind,
                                      contest::testing::number_line(exchange_code), "SECT", "NAME",
                                      "QTH", "20", "40"});
}

// Records, then filler to the 128-byte block.
inline std::string band_file_bytes(const std::vector<std::string>& records) {
  return contest::testing::band_log(records);
}

inline const std::string kDescription = "TEST CONTEST";

struct BandFixture : TypingFixture {
  BandFixture() {
    lg.settings.description = kDescription;
    lg.band_file = "HM20.DAT";
    write_contest(kDescription, 1);
    write_band({});
  }

  void write_contest(const std::string& description, int exchange_code) {
    tc.dir.write("HAMDES.DAT", contest_file_bytes(description, exchange_code));
    lg.settings.exchange_code = static_cast<int16_t>(exchange_code);
  }

  // The band log file holding `entries` and the marker after them, and the
  // same entries loaded into the log and the call index.
  void write_band(const std::vector<Rec>& entries) {
    std::vector<std::string> records;
    for (const Rec& r : entries) {
      records.push_back(r.bytes());
      const int n = lg.log.last() + 1;
      lg.log.set_line(n, contest::LogLine(r.log_line()));
      lg.log.set_last(n);
      lg.index.insert(n, pad(r.prefix, 4), pad(r.suffix, 7), lg.log, lg.suffix_first());
      lg.worked.add(pad(r.exchange, 4), n);
    }
    records.push_back(entries.empty() ? Rec{}.marker().bytes() : entries.back().marker().bytes());
    tc.dir.write("HM20.DAT", band_file_bytes(records));
  }

  std::string band() const { return tc.dir.read("HM20.DAT"); }
  // Record n of the band log file (55 bytes; shorter past the end).
  std::string record(int n) const {
    const std::string b = band();
    const std::size_t at = static_cast<std::size_t>(n - 1) * 55;
    return at < b.size() ? b.substr(at, 55) : std::string();
  }

  // Runs the main loop on `keys` until they run out; a restart or a program
  // end is passed on.
  void keys(std::string_view k) { type(k); }

  // Each row of the screen, for readable failures.
  std::string row(int n) const { return screen().row_text(n); }
};

// An 80-column row from its text.
inline std::string row80(std::string s) {
  s.resize(80, ' ');
  return s;
}

}  // namespace logger::testing
