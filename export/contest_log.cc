/*
 * Loads a contest directory into memory for the export: first the settings, then the records of
 * each different band log file in band-list order. Console failures are caught at each stage and
 * rethrown as ExportError with the file or band named, so the first one ends the load. Records
 * stay as raw bytes and are cut into fields only when an entry is asked for. Those fields are
 * views into the band's own strings, so the loaded log must stay in place while entries are in
 * use.
 */
#include "export/contest_log.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "console/disk.h"
#include "console/errors.h"
#include "console/files.h"
#include "contest/band_log.h"
#include "contest/band_log_file.h"
#include "contest/cleanup_journal.h"

namespace contest_export {
namespace {

constexpr int kFile = 1;

std::string failure_text(const console::ProgramEnd& end) {
  return std::string(console::error_message(end.error));
}

// Reads the entries of one band log file, which must exist already;
// nothing is created or written.
BandEntries read_band(console::Files& files, const std::string& band, int band_index,
                      const std::string& name) {
  const std::string what = "band " + band + ": band log file " + name;
  // Optional, because opening may throw inside the try block while the file must outlive it for
  // the reading below.
  std::optional<contest::BandLogFile> file;
  try {
    file.emplace(files, name, contest::BandLogFile::Mode::kRead);
  } catch (const console::ProgramEnd& end) {
    if (end.error == console::Error::kFileNotFound) throw ExportError(what + " not found");
    throw ExportError(what + " cannot be opened: " + failure_text(end));
  }
  // Asked only after the file has opened, so a missing file is reported as not found, and before
  // any record is read, so half rewritten records are never taken for entries.
  if (contest::cleanup_interrupted(files.disk(), name))
    throw ExportError(what +
                      " was left half rewritten by an interrupted clean-up: run log_cleanup");
  BandEntries entries{band_index, band, name, {}};
  // Closing stands inside the try block too, so its failure is reported like a failed read.
  try {
    // The logger's load rule: the first record whose status byte is the
    // marker ends the log; without one, the end of the file does.
    entries.records = file->read_entry_records();
    file->close();
  } catch (const console::ProgramEnd& end) {
    throw ExportError(what + " cannot be read: " + failure_text(end));
  }
  return entries;
}

}  // namespace

// The division drops an incomplete last record: with records of 55 bytes, 120 bytes would count as
// 2 entries.
int BandEntries::count() const { return static_cast<int>(records.size() / contest::kRecordLength); }

// The caller must keep n within 1 to count(), as no check is made here. Entry 3 starts at byte 2 *
// 55 = 110.
LoggedEntry BandEntries::entry(int n) const {
  const char* record = records.data() + static_cast<std::size_t>(n - 1) * contest::kRecordLength;
  // The fields in file order, the status byte first.
  std::string_view fields[10];
  // Runs through the record as the sum of the widths so far, so the field order here must match
  // that of kWidths.
  std::size_t at = 0;
  for (int k = 0; k < 10; ++k) {
    const auto width = static_cast<std::size_t>(contest::BandLogRecord::kWidths[k]);
    fields[k] = std::string_view(record + at, width);
    at += width;
  }
  LoggedEntry e;
  e.band_index = band_index;
  e.band = band;
  e.file = file;
  e.number = n;
  e.prefix = fields[1];
  e.suffix = fields[2];
  e.exchange = fields[3];
  e.rst = fields[4];
  e.mode = fields[5];
  e.date = fields[6];
  e.time = fields[7];
  e.frequency = fields[8];
  // Only the operator part of the last field is taken; bytes after kOperatorWidth are left out.
  e.op = fields[9].substr(0, contest::kOperatorWidth);
  return e;
}

ContestLog read_contest_log(console::Disk& disk) {
  console::Files files(disk);
  ContestLog log;
  try {
    log.settings = contest::read_whole(files, kFile);
  } catch (const console::ProgramEnd& end) {
    const std::string name(contest::kContestFileName);
    // A missing file and one that ends too early get their own messages because each tells the
    // user something different about the directory.
    if (end.error == console::Error::kFileNotFound)
      throw ExportError(name + " not found: this is not a contest directory");
    if (end.error == console::Error::kInputPastEnd)
      throw ExportError(name + " ends before its settings: the contest setup was not finished");
    throw ExportError(name + " cannot be read: " + failure_text(end));
  }
  files.close_all();

  // The index i is kept with the band because skipped repeats make it differ from the place in
  // log.bands. With the list 20, 20, 40 the second band read has band_index 2.
  for (std::size_t i = 0; i < log.settings.bands.size(); ++i) {
    const std::string& band = log.settings.bands[i];
    const std::string name = contest::band_log_file_name(band);
    // The same file under two band names would export its contacts twice.
    const std::string key = console::dos_file_name(name).value_or(name);
    // The comparison uses the DOS form of the name, or the plain name where there is no such form,
    // so two spellings of one file match.
    if (std::find(log.band_files.begin(), log.band_files.end(), key) != log.band_files.end())
      continue;
    log.band_files.push_back(key);
    log.bands.push_back(read_band(files, band, static_cast<int>(i), name));
  }
  return log;
}

}  // namespace contest_export
