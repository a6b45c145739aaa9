// Arbitrary bytes typed as words into the entry line editor, each finished
// word classified and parsed as the main loop does, against a band holding
// a few entries. The first byte chooses the exchange code, the dupe-sheet
// kind and the time mode. The call split gives a 4-character prefix and a
// suffix of 3 to 7 characters, or clears them; what parsing stores fits its
// slot; the entry line and the typing window stay within their bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/errors.h"
#include "contest/testing/file_bytes.h"
#include "fuzz/fuzz_support.h"
#include "logger/contacts/call_check.h"
#include "logger/entry/entry_line.h"
#include "logger/entry/parsing.h"
#include "logger/logger.h"

namespace {

using contest::testing::pad;

void add_entry(logger::Logger& lg, const std::string& prefix, const std::string& suffix) {
  const int n = lg.log.last() + 1;
  lg.log.set_line(n, contest::LogLine(contest::testing::Record{prefix, suffix}.log_line()));
  lg.log.set_last(n);
  lg.index.insert(n, pad(prefix, 4), pad(suffix, 7), lg.log, lg.suffix_first());
}

void check_split(const logger::CallSplit& split) {
  switch (split.outcome) {
    case logger::CallSplit::Outcome::kCleared:
      FUZZ_CHECK(split.prefix.empty() && split.suffix.empty());
      break;
    case logger::CallSplit::Outcome::kPrefixOnly:
      FUZZ_CHECK(split.prefix.size() == 4 && split.suffix.empty());
      break;
    case logger::CallSplit::Outcome::kSearch:
      FUZZ_CHECK(split.prefix.size() == 4);
      FUZZ_CHECK(split.suffix.size() >= 3 && split.suffix.size() <= logger::kMaxSuffixLength);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  console::testing::TestConsole f(fuzz::contest_dir());
  logger::Logger lg(f.console);
  lg.settings.exchange_code = static_cast<int16_t>(data[0] & 63);
  lg.settings.dupe_sheet_kind = (data[0] & 64) != 0 ? 1 : 0;
  lg.manual_time = (data[0] & 128) != 0;
  for (const char* call : {"W1AW", "K2ABC", "9A1AA", "VE3XYZ", "W1AW"}) {
    const std::string c = call;
    int digits = 0;
    for (const char ch : c) digits += ch >= '0' && ch <= '9';
    const auto split = logger::split_call(c, digits);
    add_entry(lg, split.prefix, split.suffix);
  }
  f.console.screen.set_cursor(23, 1);

  for (std::size_t i = 1; i < size; ++i) {
    const uint8_t c = data[i];
    if (c == 8 || c == 13 || c == 27) continue;  // the editor's own keys
    if (!logger::type_key(lg, c)) continue;
    const logger::WordState& w = lg.word;
    FUZZ_CHECK(w.length == static_cast<int>(w.text.size()));
    FUZZ_CHECK(w.letters + w.digits <= w.length);
    // The split holds for any word, not only those parsed as calls, and for
    // any digit count.
    check_split(logger::split_call(w.text, w.digits));
    check_split(logger::split_call(w.text, static_cast<int>(i % 7)));
    try {
      logger::parse_word(lg);
    } catch (const console::ProgramEnd&) {
      FUZZ_CHECK(!"a typed word ended the program");
    }
    FUZZ_CHECK(lg.contact.prefix.empty() || lg.contact.prefix.size() == 4);
    FUZZ_CHECK(lg.contact.suffix.size() <= 7);
    FUZZ_CHECK(lg.contact.exchange.empty() || lg.contact.exchange.size() == 4);
    FUZZ_CHECK(lg.contact.time.empty() || lg.contact.time.size() == 5);
    FUZZ_CHECK(lg.log.last() == 5 && lg.index.count() == 5);
    lg.word.reset();
  }
  FUZZ_CHECK(lg.window.entry_column >= 1 &&
             lg.window.entry_column <= logger::TypingWindow::kLineLength + 1);
  FUZZ_CHECK(f.console.screen.cursor_row() >= 1 && f.console.screen.cursor_row() <= 25);
  return 0;
}
