// A finished contest as its files hold it: the contest description file and
// the entries of every band log file it lists, read without changing a byte.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "contest/contest_file.h"

namespace console {
class Disk;
}

namespace contest_export {

// A failure that ends the export; the message names the file or the band.
struct ExportError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One entry of a band log file, its record fields as stored: a view of the
// bytes its ContestLog holds, good while that log lives.
struct LoggedEntry {
  int band_index = 0;     // place of the band in the band list, from 0
  std::string_view band;  // as listed in HAMDES.DAT
  std::string_view file;  // its band log file name
  int number = 0;         // entry number = record number
  std::string_view prefix, suffix, exchange, rst, mode, date, time, op;
  // The ninth field as stored: blanks, or the rig's frequency in whole kHz
  // when the logger read one from the rig ("14025 ").
  std::string_view frequency;
};

// The entries of one band log file: their records as the file holds them,
// 55 bytes each, kept whole so that a contact costs its record's bytes.
struct BandEntries {
  int band_index = 0;  // place of the band in the band list, from 0
  std::string band;    // as listed in HAMDES.DAT
  std::string file;    // its band log file name
  std::string records;

  int count() const;
  // Entry n, from 1 to count().
  LoggedEntry entry(int n) const;
};

struct ContestLog {
  contest::Settings settings;
  std::vector<std::string> band_files;  // one per band read, in band-list order
  std::vector<BandEntries> bands;       // the same bands, each its entries in entry order
};

// Reads HAMDES.DAT and every band log file of its band list from `disk`, as
// the logger loads a band: records 1 to 2000 up to the end-of-log marker. A
// band listed twice is read once. A missing file is an ExportError; nothing
// is created or written.
ContestLog read_contest_log(console::Disk& disk);

}  // namespace contest_export
