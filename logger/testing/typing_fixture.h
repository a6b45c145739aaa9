// A logger on the test console with its state set up directly, for tests
// that type keys into the main loop.
#pragma once

#include <string>
#include <string_view>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "logger/contacts/main_loop.h"
#include "logger/logger.h"

namespace logger::testing {

using contest::testing::pad;

// A 40-character log line: two blanks, prefix, suffix, blank, exchange,
// blank, RST, blank, mode, blank, date, blank, time.
inline std::string log_line(std::string_view prefix, std::string_view suffix,
                            std::string_view date = "01-15-85", std::string_view time = "14:02",
                            std::string_view exchange = "NNJ", std::string_view rst = "599",
                            std::string_view mode = "PH") {
  return contest::testing::Record{.prefix = std::string(prefix),
                                  .suffix = std::string(suffix),
                                  .exchange = std::string(exchange),
                                  .rst = std::string(rst),
                                  .mode = std::string(mode),
                                  .date = std::string(date),
                                  .time = std::string(time)}
      .log_line();
}

struct TypingFixture {
  TypingFixture() {
    lg.settings.exchange_code = 1;
    lg.con.screen.set_cursor(23, 1);
  }

  // The function keys as the start-up defines them: ESC and a letter.
  void define_function_keys() {
    const std::string letters = "UMLDNTOS";
    for (int k = 1; k <= 8; ++k)
      lg.con.keyboard.define_function_key(k, std::string("\x1b") + letters[k - 1]);
  }

  // Entry last + 1 with the given call, put in the log and the index as the
  // load puts it there.
  int add_entry(std::string_view prefix, std::string_view suffix,
                std::string_view date = "01-15-85", std::string_view time = "14:02") {
    const int n = lg.log.last() + 1;
    lg.log.set_line(n, contest::LogLine(log_line(prefix, suffix, date, time)));
    lg.log.set_last(n);
    lg.index.insert(n, pad(prefix, 4), pad(suffix, 7), lg.log, lg.suffix_first());
    return n;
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
  Logger lg{tc.console};
};

// `n` copies of attribute `a`, to compare with attributes_at.
inline std::string attrs(uint8_t a, int n) { return std::string(n, static_cast<char>(a)); }

}  // namespace logger::testing
