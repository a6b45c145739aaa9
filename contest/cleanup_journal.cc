/*
 * Turns a rollback journal into bytes and back, and tells from the disk whether a file's clean-up
 * was cut off. journal_bytes lays out the header, checksums it together with the saved bytes and
 * appends them; read_journal undoes this and sorts the content into whole, damaged or headerless.
 * read_journal_file feeds it from a bounded read of the disk, and cleanup_interrupted asks that
 * for both journal names. Writer and reader share the offsets below, so a change to one of them
 * makes journals already on a disk unreadable.
 */
#include "contest/cleanup_journal.h"

#include <fcntl.h>

#include <array>
#include <cerrno>

#include "console/ascii.h"
#include "console/disk.h"
#include "console/errors.h"
#include "console/files.h"
#include "contest/band_log.h"

namespace contest {
namespace {

constexpr std::string_view kMagic = "CLEANUP COPY";
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kVersionAt = 12, kNameAt = 16, kOldLengthAt = 32, kOffsetAt = 40,
                      kSavedLengthAt = 48, kChecksumAt = 60;
// The cap is 860 * 128 = 110080 bytes. Were the log to grow past it, read_journal would call the
// journal of a full log damaged, so the build stops instead.
static_assert(kMaxJournalSaved >= (kMaxEntries + 1) * kRecordLength);

// Entry n is what eight shift steps make of the byte n, lowest bit first. For n = 128, seven plain
// shifts leave 1 and the eighth gives 0xEDB88320.
constexpr std::array<std::uint32_t, 256> crc_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

// CRC-32 (the polynomial of zip and Ethernet), continued over `bytes`.
std::uint32_t crc32(std::uint32_t crc, std::string_view bytes) {
  static constexpr std::array<std::uint32_t, 256> kTable = crc_table();
  // Inverting here undoes the inversion at the previous call's return, so crc32(crc32(0, a), b)
  // equals the CRC of a followed by b. A new sum starts from 0.
  crc = ~crc;
  for (const char b : bytes) crc = kTable[(crc ^ static_cast<std::uint8_t>(b)) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Writes in place, lowest byte first, and never lengthens `out`, which must already reach at +
// width. 300 with width 8 becomes 2C 01 and six zero bytes.
void put_number(std::string& out, std::size_t at, std::uint64_t value, int width) {
  for (int k = 0; k < width; ++k) out[at + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
}

std::uint64_t number_at(std::string_view bytes, std::size_t at, int width) {
  std::uint64_t value = 0;
  // Goes from the highest byte down. Without the unsigned cast a byte of 0x80 or more would be
  // sign-extended where char is signed, and its ones would spoil the bytes above it.
  for (int k = width - 1; k >= 0; --k)
    value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(k)]);
  return value;
}

bool all_zero(std::string_view bytes) { return bytes.find_first_not_of('\0') == bytes.npos; }

// The name field: a DOS name as the directory holds it (in any case), then
// zero bytes. Empty when it is not one.
std::string name_in(std::string_view field) {
  const std::size_t end = field.find('\0');
  const std::string_view name = field.substr(0, end);
  // At least one zero byte must end the name, so 15 characters is the longest that passes. The
  // npos test stands first because substr(npos) would throw.
  if (end == field.npos || !all_zero(field.substr(end))) return "";
  const std::optional<std::string> dos = console::dos_file_name(name);
  // The name must equal its own DOS form but for case; one that dos_file_name would alter is
  // refused. The caller gets the case that was stored.
  if (!dos || *dos != console::ascii_upper(name)) return "";
  return std::string(name);
}

}  // namespace

// A file called CLEANUP$.TMP cannot have its journal under that same name, as the journal would
// take the place of the file it saves. The comparison is exact, so the name must come in upper
// case.
std::string cleanup_journal_name(std::string_view file_dos_name) {
  return std::string(file_dos_name == kCleanupJournalName ? kCleanupJournalOfItselfName
                                                          : kCleanupJournalName);
}

std::string unfinished_journal_name(std::string_view journal_name) {
  // With a '~' after its three-character extension it is no DOS name, so
  // no program ever opens it by a typed name.
  return std::string(journal_name) + "~";
}

std::string journal_bytes(const CleanupJournal& journal) {
  std::string out(kJournalHeaderLength, '\0');
  out.replace(0, kMagic.size(), kMagic);
  out[kVersionAt] = static_cast<char>(kVersion);
  // Both counts stop at 16, so as many bytes go in as come out and the later offsets hold. A name
  // of 16 or more characters leaves no zero byte, and read_journal then refuses it.
  out.replace(kNameAt, std::min(journal.file.size(), kJournalFileNameWidth), journal.file, 0,
              kJournalFileNameWidth);
  put_number(out, kOldLengthAt, journal.old_length, 8);
  put_number(out, kOffsetAt, journal.offset, 8);
  put_number(out, kSavedLengthAt, journal.saved.size(), 8);
  // Comes after the other fields are set, since the sum covers bytes 0-59 as they will stand on
  // the disk.
  const std::uint32_t crc =
      crc32(crc32(0, std::string_view(out).substr(0, kChecksumAt)), journal.saved);
  put_number(out, kChecksumAt, crc, 4);
  return out + journal.saved;
}

JournalReading read_journal(std::string_view bytes) {
  JournalReading reading;
  // The length test covers byte 12 before it is read. Another version number counts as headerless,
  // not as damaged.
  if (bytes.size() < kMagic.size() + 1 || bytes.substr(0, kMagic.size()) != kMagic ||
      static_cast<std::uint8_t>(bytes[kVersionAt]) != kVersion)
    return reading;  // headerless
  // From here each early return reports damage. The name is filled in before the checks because
  // cleanup_interrupted needs it from a damaged journal too.
  reading.state = JournalState::kDamaged;
  if (bytes.size() < kJournalHeaderLength) return reading;
  reading.journal.file = name_in(bytes.substr(kNameAt, kJournalFileNameWidth));
  const std::uint64_t old_length = number_at(bytes, kOldLengthAt, 8);
  const std::uint64_t offset = number_at(bytes, kOffsetAt, 8);
  const std::uint64_t saved = number_at(bytes, kSavedLengthAt, 8);
  // The order matters: offset <= old_length must hold before the subtraction, which would wrap
  // round in unsigned arithmetic (4 - 5 is huge). Comparing with the difference also avoids offset
  // + saved, which could overflow.
  const bool sound = !reading.journal.file.empty() &&
                     all_zero(bytes.substr(kVersionAt + 1, kNameAt - kVersionAt - 1)) &&
                     all_zero(bytes.substr(kSavedLengthAt + 8, kChecksumAt - kSavedLengthAt - 8)) &&
                     saved <= kMaxJournalSaved && offset <= old_length &&
                     saved <= old_length - offset && bytes.size() - kJournalHeaderLength == saved &&
                     crc32(crc32(0, bytes.substr(0, kChecksumAt)),
                           bytes.substr(kJournalHeaderLength)) == number_at(bytes, kChecksumAt, 4);
  if (!sound) return reading;
  reading.state = JournalState::kWhole;
  reading.journal.old_length = old_length;
  reading.journal.offset = offset;
  reading.journal.saved = std::string(bytes.substr(kJournalHeaderLength));
  return reading;
}

std::optional<JournalReading> read_journal_file(console::Disk& disk, std::string_view journal_name,
                                                std::string* entry) {
  // O_NONBLOCK keeps the open from waiting for a writer when the name belongs to a FIFO. Failures
  // come back as negative error numbers.
  const int fd =
      console::open_dos_file(disk, std::string(journal_name), O_RDONLY | O_NONBLOCK, entry);
  if (fd == -ENOENT) return std::nullopt;
  if (fd < 0) console::raise_disk_failure(fd);
  // A FIFO or a device of that name is nothing a clean-up wrote.
  console::FileStatus status;
  if (const int rc = disk.status(fd, status); rc < 0 || !status.regular) {
    disk.close(fd);
    if (rc < 0) console::raise_disk_failure(rc);
    return JournalReading{};
  }
  // One byte more than a whole journal can have tells a longer file.
  std::string bytes(kMaxJournalLength + 1, '\0');
  // A longer file yields 110145 bytes, one over the limit, and fails the length checks in
  // read_journal; a shorter one is cut to what was read. The descriptor is closed before the
  // result is tested, so a failed read does not leave it open.
  const ssize_t got = disk.read_at(fd, bytes.data(), bytes.size(), 0);
  disk.close(fd);
  if (got < 0) console::raise_disk_failure(got);
  bytes.resize(static_cast<std::size_t>(got));
  return read_journal(bytes);
}

bool cleanup_interrupted(console::Disk& disk, std::string_view file_name) {
  const std::optional<std::string> dos = console::dos_file_name(file_name);
  if (!dos) return false;
  // Both names are tried, because a journal under the first may belong to another file. A
  // headerless one does not count.
  for (const std::string_view name : {kCleanupJournalName, kCleanupJournalOfItselfName}) {
    const std::optional<JournalReading> reading = read_journal_file(disk, name);
    if (reading && reading->state != JournalState::kHeaderless &&
        console::ascii_upper(reading->journal.file) == *dos)
      return true;
  }
  return false;
}

}  // namespace contest
