// Arbitrary bytes as CLEANUP$.TMP beside a band log file, read by the
// journal's reader and by the clean-up's put-back: only a whole journal,
// one that reads back as exactly the bytes the writer makes, is ever put
// back; a damaged, torn or foreign one leaves the band log file and itself
// as they were. The first byte picks the kind of input: the bytes as they
// are, a journal built from them (put back), or such a journal torn or
// with one byte changed (never put back).
#include <cstddef>
#include <cstdint>
#include <string>

#include "cleanup/log_cleanup.h"
#include "console/errors.h"
#include "contest/cleanup_journal.h"
#include "fuzz/fuzz_support.h"

namespace {

const std::string kBand = "HM20.DAT";
const std::string kBandBytes = std::string(300, 'B') + "\r\n";

// A journal from the input: a name, an old length and the saved bytes
// within it.
std::string built_journal(const std::string& in) {
  static const char* const kNames[] = {"HM20.DAT", "hm20.dat", "HM40.DAT", "X"};
  contest::CleanupJournal j;
  j.file = kNames[in.empty() ? 0 : static_cast<std::uint8_t>(in[0]) % 4];
  j.saved = in.size() > 2 ? in.substr(2, contest::kMaxJournalSaved) : "";
  j.offset = in.size() > 1 ? static_cast<std::uint8_t>(in[1]) % 8 : 0;
  j.old_length = j.offset + j.saved.size() + (in.size() % 5);
  return contest::journal_bytes(j);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string rest = fuzz::bytes_of(data + 1, size - 1);
  std::string journal;
  switch (data[0] % 3) {
    case 0:
      journal = rest;
      break;
    case 1:
      journal = built_journal(rest);
      FUZZ_CHECK(contest::read_journal(journal).state == contest::JournalState::kWhole);
      break;
    default: {
      journal = built_journal(rest.size() > 2 ? rest.substr(2) : "");
      const std::size_t at = rest.size() > 1 ? static_cast<std::uint8_t>(rest[0]) * 256u +
                                                   static_cast<std::uint8_t>(rest[1])
                                             : 0;
      if (at % 2 == 0)
        journal.resize(at / 2 % journal.size());  // torn
      else
        journal[at / 2 % journal.size()] ^= static_cast<char>(1 + at % 255);
      FUZZ_CHECK(contest::read_journal(journal).state != contest::JournalState::kWhole);
      break;
    }
  }

  const contest::JournalReading reading = contest::read_journal(journal);
  if (reading.state == contest::JournalState::kWhole)
    FUZZ_CHECK(contest::journal_bytes(reading.journal) == journal);

  auto& dir = fuzz::contest_dir();
  dir.write(kBand, kBandBytes);
  dir.write("CLEANUP$.TMP", journal);
  int status = 0;
  {
    console::testing::TestConsole f(dir);
    f.keys.type("NONE.DAT\r");
    status = run_cleanup(f.console);
  }
  FUZZ_CHECK(status == 1);
  // The journal names its file's directory entry exactly.
  const bool put_back =
      reading.state == contest::JournalState::kWhole && reading.journal.file == kBand;
  if (!put_back) {
    FUZZ_CHECK(dir.read(kBand) == kBandBytes);
    FUZZ_CHECK(dir.read("CLEANUP$.TMP") == journal);
    return 0;
  }
  std::string expected = kBandBytes;
  const contest::CleanupJournal& j = reading.journal;
  if (expected.size() < j.offset + j.saved.size()) expected.resize(j.offset + j.saved.size(), '\0');
  expected.replace(j.offset, j.saved.size(), j.saved);
  expected.resize(j.old_length, '\0');
  FUZZ_CHECK(dir.read(kBand) == expected);
  FUZZ_CHECK(!dir.exists("CLEANUP$.TMP"));
  return 0;
}
