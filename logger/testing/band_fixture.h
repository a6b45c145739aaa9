// A logger on the test console with a contest directory behind it: the
// contest description file, read by the contest's own reader, and a band
// log file whose records the tests write and read back byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/errors.h"
#include "contest/contest_file.h"
#include "contest/serial_numbers.h"
#include "contest/testing/file_bytes.h"
#include "logger/testing/typing_fixture.h"

namespace logger::testing {

using contest::testing::band_log;
using contest::testing::kMarker;

struct BandFixture : TypingFixture {
  explicit BandFixture(OperatingAids aids = {}) : TypingFixture(aids) {
    write_contest(kDescription, 1);
  }

  // HAMDES.DAT of a contest with suffix dupe sheets and the bands 20 and
  // 40, read into the settings as the start-up reads it.
  void write_contest(const std::string& description, int exchange_code) {
    tc.dir.write("HAMDES.DAT", contest::testing::ContestFile{.description = description,
                                                             .dupe_sheet_kind = 0,
                                                             .exchange_code = exchange_code,
                                                             .bands = {"20", "40"}}
                                   .bytes());
    lg.settings = contest::read_whole(tc.console.files);
  }

  std::string band() const { return tc.dir.read(kBandFile); }
  // Record n of the band log file (55 bytes; shorter past the end).
  std::string record(int n) const { return contest::testing::record_at(band(), n); }

  // Runs the main loop on `keys` until they run out; a restart or a program
  // end is passed on.
  void keys(std::string_view k) { type(k); }

  // Each row of the screen, for readable failures.
  std::string row(int n) const { return screen().row_text(n); }
};

// A logger at the entry line of band 20 of a serial-number contest, run
// with --serials (--serial-per-band with `per_band`), as the start-up
// leaves it.
struct SerialNumbersFixture : BandFixture {
  explicit SerialNumbersFixture(bool per_band = false) {
    write_contest(kDescription, contest::kSerialNumbers);
    lg.serials.emplace(tc.disk, per_band);
    lg.serials->show_next(lg.band, lg.screen);
  }
  std::string serials() const { return tc.dir.read(std::string(contest::kSerialsFileName)); }
  // Row 3, columns 31-38.
  std::string nr() const { return text_at(3, 31, 8); }
  void at(int hour, int minute) { tc.clock.set({1985, 1, 15, hour, minute, 0, 0}); }
};

// A band log record as the commit writes it (operator K2XX).
inline std::string record(char status, std::string prefix, std::string suffix,
                          std::string exchange) {
  return contest::testing::Record{.prefix = std::move(prefix),
                                  .suffix = std::move(suffix),
                                  .exchange = std::move(exchange),
                                  .op = "K2XX",
                                  .status = status}
      .bytes();
}

// An 80-column row from its text.
inline std::string row80(std::string s) {
  s.resize(80, ' ');
  return s;
}

}  // namespace logger::testing
