// CLEANUP$.TMP, the clean-up's rollback journal: the bytes of a file that a
// log_cleanup run is about to write over, with what it takes to put the
// file back exactly as it was should the run not end (a crash, a power
// cut). The clean-up writes the journal whole under a temporary name, puts
// it on the disk and only then gives it its name; the file changes only
// after that, and the journal goes when the file's new bytes are on the
// disk. So a journal under its name is "hot": its file may be half
// rewritten, and the next clean-up puts it back before anything else. The
// logger and log_export refuse such a band until then.
//
// Layout, numbers little-endian:
//   bytes  0-11  "CLEANUP COPY"
//         12     the format version, 1;  13-15 zero
//         16-31  the file's directory entry name, zero bytes after it
//         32-39  the file's length before the rewrite
//         40-47  the saved region's offset in the file
//         48-55  the saved region's length
//         56-59  zero
//         60-63  CRC-32 of bytes 0-59 and then of the saved bytes
//         64-    the saved bytes
// The journal's length is 64 and the saved region's length, exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {
class Disk;
}

namespace contest {

// The journal of every file but one named so; that one's journal is the
// second name.
inline constexpr std::string_view kCleanupJournalName = "CLEANUP$.TMP";
inline constexpr std::string_view kCleanupJournalOfItselfName = "CLEANUP$.TM1";
// The lock a clean-up holds while it works with a journal, so that two
// clean-ups never write one journal at the same time.
inline constexpr std::string_view kCleanupLockName = "CLEANUP$.LCK";

// The journal of the file whose DOS name is `file_dos_name`.
std::string cleanup_journal_name(std::string_view file_dos_name);
// The name a journal is written under until it is whole.
std::string unfinished_journal_name(std::string_view journal_name);

inline constexpr std::size_t kJournalHeaderLength = 64;
// The longest directory entry name a journal keeps: a DOS name.
inline constexpr std::size_t kJournalFileNameWidth = 16;
// The most a clean-up saves: 2000 records and the marker, to the end of
// their last 128-byte block.
inline constexpr std::uint64_t kMaxJournalSaved = 860 * 128;
inline constexpr std::uint64_t kMaxJournalLength = kJournalHeaderLength + kMaxJournalSaved;

struct CleanupJournal {
  std::string file;              // the directory entry it puts back
  std::uint64_t old_length = 0;  // the file's length before the rewrite
  std::uint64_t offset = 0;      // where the saved bytes stood
  std::string saved;             // the bytes as they were
};

// The journal as the disk holds it.
std::string journal_bytes(const CleanupJournal& journal);

enum class JournalState {
  kWhole,       // complete, checked: it can be put back
  kDamaged,     // its header begins as a journal's, but it fails a check
  kHeaderless,  // no journal header at all (an older clean-up's plain copy)
};

struct JournalReading {
  JournalState state = JournalState::kHeaderless;
  // Whole: the journal. Damaged: the file its header names when that name
  // is well formed (empty otherwise), and nothing else.
  CleanupJournal journal;
};

// What `bytes`, the content of a journal file, hold. Only a journal that
// passes every check is whole: the length, the version, the zero bytes, a
// name that is a DOS name, a saved region within the old length and no
// longer than a clean-up saves, and the checksum.
JournalReading read_journal(std::string_view bytes);

// The journal `journal_name` of the contest directory: nothing when there
// is none; otherwise what it holds, read no further than a whole journal
// can reach (a longer file is damaged). `entry` receives the name of its
// directory entry. A disk failure ends the program with its run-time error.
std::optional<JournalReading> read_journal_file(console::Disk& disk, std::string_view journal_name,
                                                std::string* entry = nullptr);

// Whether a clean-up of the file `file_name` (a band log file) was cut off
// while it could have changed it: a journal under its name, whole or
// damaged, names that file. Such a file may be half rewritten; log_cleanup
// puts it back.
bool cleanup_interrupted(console::Disk& disk, std::string_view file_name);

}  // namespace contest
