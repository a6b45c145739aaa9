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
void read_band(console::Files& files, const std::string& band, int band_index,
               const std::string& name, std::vector<LoggedEntry>& out) {
  const std::string what = "band " + band + ": band log file " + name;
  std::optional<contest::BandLogFile> file;
  try {
    file.emplace(files, name, contest::BandLogFile::Mode::kRead);
  } catch (const console::ProgramEnd& end) {
    if (end.error == console::Error::kFileNotFound) throw ExportError(what + " not found");
    throw ExportError(what + " cannot be opened: " + failure_text(end));
  }
  if (contest::cleanup_interrupted(files.disk(), name))
    throw ExportError(what +
                      " was left half rewritten by an interrupted clean-up: run log_cleanup");
  try {
    // The logger's load rule: the first record whose status byte is the
    // marker ends the log; without one, the end of the file does.
    file->read_entries([&](int r, const contest::BandLogRecord& record) {
      LoggedEntry e;
      e.band_index = band_index;
      e.band = band;
      e.file = name;
      e.number = r;
      e.prefix = record.prefix;
      e.suffix = record.suffix;
      e.exchange = record.exchange;
      e.rst = record.rst;
      e.mode = record.mode;
      e.date = record.date;
      e.time = record.time;
      e.op = record.operator_call();
      e.frequency = record.ninth;
      out.push_back(std::move(e));
    });
    file->close();
  } catch (const console::ProgramEnd& end) {
    throw ExportError(what + " cannot be read: " + failure_text(end));
  }
}

}  // namespace

ContestLog read_contest_log(console::Disk& disk) {
  console::Files files(disk);
  ContestLog log;
  try {
    log.settings = contest::read_whole(files, kFile);
  } catch (const console::ProgramEnd& end) {
    const std::string name(contest::kContestFileName);
    if (end.error == console::Error::kFileNotFound)
      throw ExportError(name + " not found: this is not a contest directory");
    if (end.error == console::Error::kInputPastEnd)
      throw ExportError(name + " ends before its settings: the contest setup was not finished");
    throw ExportError(name + " cannot be read: " + failure_text(end));
  }
  files.close_all();

  for (std::size_t i = 0; i < log.settings.bands.size(); ++i) {
    const std::string& band = log.settings.bands[i];
    const std::string name = contest::band_log_file_name(band);
    // The same file under two band names would export its contacts twice.
    const std::string key = console::dos_file_name(name).value_or(name);
    if (std::find(log.band_files.begin(), log.band_files.end(), key) != log.band_files.end())
      continue;
    log.band_files.push_back(key);
    read_band(files, band, static_cast<int>(i), name, log.entries);
  }
  return log;
}

}  // namespace contest_export
