// A logger on the test console at the entry line of band 20, for tests that
// type keys into the main loop, with the operating aids a test gives it.
// The band's entries are written to its band log file with the shared file
// builders and read back by the band's own load, as the start-up reads
// them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "logger/command_table.h"
#include "logger/logger.h"
#include "logger/main_loop.h"

namespace logger::testing {

using contest::testing::pad;
using contest::testing::Record;

inline const std::string kDescription = "TEST CONTEST";
inline const std::string kBandFile = "HM20.DAT";

struct TypingFixture {
  // `aids`: the operating aids the logger runs with; none by default, as
  // with no option on the command line.
  explicit TypingFixture(OperatingAids aids = {}) : lg(tc.console, aids) {
    lg.settings.description = kDescription;
    lg.settings.exchange_code = 1;
    load_band({});
    lg.con.screen.set_cursor(23, 1);
  }

  // The function keys as the start-up defines them: ESC and a letter.
  void define_function_keys() {
    logger::define_function_keys(command_table(), lg.con.keyboard, lg.aids);
  }

  // The band log file holding `entries` and the marker after them, loaded
  // into the band (in the order of the dupe-sheet kind of the settings).
  // The multiplier display is the start-up's and is not written.
  void load_band(const std::vector<Record>& entries) {
    entries_ = entries;
    tc.dir.write(kBandFile, contest::testing::band_log_of(entries_));
    lg.band.clear();
    lg.band.take(kBandFile, lg.settings.description);
    lg.band.load(lg.settings.suffix_dupe_sheets(), [](int) {});
  }

  // Entry last + 1 with the given call, written and loaded with the others.
  int add_entry(std::string_view prefix, std::string_view suffix,
                std::string_view date = "01-15-85", std::string_view time = "14:02") {
    std::vector<Record> entries = entries_;
    entries.push_back(Record{.prefix = std::string(prefix),
                             .suffix = std::string(suffix),
                             .date = std::string(date),
                             .time = std::string(time)});
    load_band(entries);
    return static_cast<int>(entries_.size());
  }

  // Types `keys` into the main loop and runs it until the keys run out.
  void type(std::string_view keys) {
    tc.keys.type(keys);
    run();
  }
  void press(console::Key key) {
    tc.keys.press(key);
    run();
  }
  void run() {
    try {
      main_loop(lg);
    } catch (const console::testing::KeysExhausted&) {
    }
  }

  const console::Screen& screen() const { return tc.console.screen; }
  // `n` characters of row `row` from column `col`.
  std::string text_at(int row, int col, int n) const {
    return screen().row_text(row).substr(col - 1, n);
  }
  std::string attributes_at(int row, int col, int n) const {
    return screen().row_attributes(row).substr(col - 1, n);
  }

  console::testing::TestConsole tc;
  Logger lg;

 private:
  std::vector<Record> entries_;
};

// `n` copies of attribute `a`, to compare with attributes_at.
inline std::string attrs(uint8_t a, int n) { return std::string(n, static_cast<char>(a)); }

}  // namespace logger::testing
