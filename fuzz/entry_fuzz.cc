// Arbitrary bytes typed as words into the entry line editor, each finished
// word classified and parsed as the main loop does, against a band holding
// a few entries. The first byte chooses the exchange code, the dupe-sheet
// kind and the time mode. The call split gives a 4-character prefix and a
// suffix of 3 to 7 characters, or clears them; what parsing stores fits its
// slot; the entry line and the typing window stay within their bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/errors.h"
#include "contest/testing/file_bytes.h"
#include "fuzz/fuzz_support.h"
#include "logger/entry/call_check.h"
#include "logger/entry/entry_line.h"
#include "logger/entry/parsing.h"
#include "logger/logger.h"

namespace {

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
  lg.modes.manual_time = (data[0] & 128) != 0;
  std::vector<contest::testing::Record> entries;
  for (const char* call : {"W1AW", "K2ABC", "9A1AA", "VE3XYZ", "W1AW"}) {
    const std::string c = call;
    int digits = 0;
    for (const char ch : c) digits += ch >= '0' && ch <= '9';
    const auto split = logger::split_call(c, digits);
    entries.push_back({.prefix = split.prefix, .suffix = split.suffix});
  }
  f.dir.write("HM20.DAT", contest::testing::band_log_of(entries));
  lg.band.take("HM20.DAT", "");
  lg.band.load(lg.settings.suffix_dupe_sheets(), [](int) {});
  f.console.screen.set_cursor(23, 1);

  for (std::size_t i = 1; i < size; ++i) {
    const uint8_t c = data[i];
    if (c == 8 || c == 13 || c == 27) continue;  // the editor's own keys
    if (!logger::type_key(lg.entry.word, lg.entry.window, lg.screen, c)) continue;
    const logger::WordState& w = lg.entry.word;
    FUZZ_CHECK(w.length == static_cast<int>(w.text.size()));
    FUZZ_CHECK(w.letters + w.digits <= w.length);
    // The split holds for any word, not only those parsed as calls, and for
    // any digit count.
    check_split(logger::split_call(w.text, w.digits));
    check_split(logger::split_call(w.text, static_cast<int>(i % 7)));
    try {
      logger::parse_word(w, lg.settings, lg.modes, lg.band, lg.entry.contact, lg.screen);
    } catch (const console::ProgramEnd&) {
      FUZZ_CHECK(!"a typed word ended the program");
    }
    FUZZ_CHECK(lg.entry.contact.prefix.empty() || lg.entry.contact.prefix.size() == 4);
    FUZZ_CHECK(lg.entry.contact.suffix.size() <= 7);
    FUZZ_CHECK(lg.entry.contact.exchange.empty() || lg.entry.contact.exchange.size() == 4);
    FUZZ_CHECK(lg.entry.contact.time.empty() || lg.entry.contact.time.size() == 5);
    FUZZ_CHECK(lg.band.last() == 5 && lg.band.index().count() == 5);
    lg.entry.word.reset();
  }
  FUZZ_CHECK(lg.entry.window.entry_column >= 1 &&
             lg.entry.window.entry_column <= logger::TypingWindow::kLineLength + 1);
  FUZZ_CHECK(f.console.screen.cursor_row() >= 1 && f.console.screen.cursor_row() <= 25);
  return 0;
}
