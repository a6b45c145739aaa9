// Arbitrary bytes as a band log file, loaded by the logger start-up. The
// load never fails; it takes every record before the first end-of-log
// marker whose status byte lies inside the file (the rest of a record cut
// by the end reading as zero bytes), at most 2000; every log line
// is 40 characters made of the record's fields; the sorted call index holds
// each entry once, in call-key order, and finds each of them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/errors.h"
#include "contest/testing/file_bytes.h"
#include "fuzz/fuzz_support.h"

namespace {

// The call key of a log line as bytes, in the order the dupe-sheet kind
// sorts by.
std::string key_of(const contest::LogLine& line, bool suffix_first) {
  const std::string prefix(line.prefix()), head(line.key_suffix());
  return suffix_first ? head + prefix : prefix + head;
}

bool unsigned_less(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<uint8_t>(x) < static_cast<uint8_t>(y);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const bool suffix_first = size % 2 == 0;
  auto& dir = fuzz::contest_dir();
  dir.write("HAMDES.DAT", fuzz::contest_file(1 + 2 + 4 + 8 + 16 + 32, suffix_first));
  dir.write("HM20.DAT", fuzz::bytes_of(data, size));
  console::testing::TestConsole f(dir);
  logger::Logger lg(f.console);
  fuzz::start_on_band_20(lg, f);
  FUZZ_CHECK(!f.console.files.is_open(1));

  int expected = 0;
  const std::string file = fuzz::bytes_of(data, size);
  while (expected < contest::kMaxEntries &&
         !contest::testing::record_at(file, expected + 1).empty() &&
         contest::testing::record_at(file, expected + 1)[0] != contest::testing::kMarker)
    ++expected;
  const int last = lg.band.last();
  FUZZ_CHECK(last == expected);
  FUZZ_CHECK(last <= contest::kMaxEntries);

  for (int n = 1; n <= last; ++n) {
    const std::string& line = lg.band.log().line(n).text();
    FUZZ_CHECK(line.size() == 40);
    // The log line from the record's bytes, the part of it past the end of
    // the file as zero bytes.
    FUZZ_CHECK(line == contest::testing::log_line_of_bytes(contest::testing::record_at(file, n)));
  }

  FUZZ_CHECK(lg.band.index().count() == last);
  std::vector<bool> seen(static_cast<std::size_t>(last) + 1, false);
  for (int p = 1; p <= last; ++p) {
    const int entry = lg.band.index().entry_at(p);
    FUZZ_CHECK(entry >= 1 && entry <= last);
    FUZZ_CHECK(!seen[static_cast<std::size_t>(entry)]);
    seen[static_cast<std::size_t>(entry)] = true;
    if (p > 1) {
      FUZZ_CHECK(!unsigned_less(
          key_of(lg.band.log().line(entry), suffix_first),
          key_of(lg.band.log().line(lg.band.index().entry_at(p - 1)), suffix_first)));
    }
  }
  for (int n = 1; n <= last; ++n) {
    const contest::LogLine& line = lg.band.log().line(n);
    const auto found =
        lg.band.index().search(line.prefix(), line.suffix(), lg.band.log(), suffix_first);
    FUZZ_CHECK(found.match != 0);
  }
  return 0;
}
