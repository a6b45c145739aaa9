/*
 * Reads and writes the contest file through numbered files, one item after another. A Reader opens
 * the file when it is made, and its calls must follow the file's order: description, settings,
 * then bands until next_band returns false, then close. read_whole runs that sequence; a Writer
 * puts out one line per call, so its caller sets the order.
 */
#include "contest/contest_file.h"

#include "console/files.h"
#include "console/layout.h"

namespace contest {

// Tests one bit when kind is a power of two: code 6 includes 2 (6 / 2 = 3, odd) but not 1. kind
// must not be 0.
bool includes_kind(int16_t code, int kind) { return (code / kind) % 2 == 1; }

Reader::Reader(console::Files& files, int file_number) : files_(files), number_(file_number) {
  files_.open("I", number_, kContestFileName);
}

std::string Reader::description() { return files_.line_read(number_); }

void Reader::read_settings(Settings& s) {
  s.dupe_sheet_kind = files_.read_real(number_);
  s.exchange_code = files_.read_integer(number_);
  s.exchange_heading = files_.read_text(number_);
  s.aux_heading1 = files_.read_text(number_);
  s.aux_heading2 = files_.read_text(number_);
}

// Leaves `band` as it was at the end of the file.
bool Reader::next_band(std::string& band) {
  if (files_.end_test(number_)) return false;
  band = files_.read_text(number_);
  return true;
}

void Reader::close() { files_.close(number_); }

Settings read_whole(console::Files& files, int file_number) {
  Settings s;
  Reader reader(files, file_number);
  s.description = reader.description();
  reader.read_settings(s);
  // Bands after the 20th stay in the file but are never read.
  for (std::string band; s.bands.size() < kMaxBands && reader.next_band(band);) {
    s.bands.push_back(band);
  }
  reader.close();
  return s;
}

std::string read_identity(console::Files& files, int file_number) {
  files.open("I", file_number, kContestFileName);
  std::string line = files.line_read(file_number);
  files.close(file_number);
  return line;
}

std::string band_log_file_name(std::string_view band) {
  std::string name = "HM";
  name += band;
  name += ".DAT";
  return name;
}

// Cuts two characters in front and four behind, so "HM20.DAT" gives "20". Only the length is
// tested, and the result points into the caller's text.
std::string_view band_of_log_file_name(std::string_view file_name) {
  if (file_name.size() < 6) return {};
  return file_name.substr(2, file_name.size() - 6);
}

Writer::Writer(console::Files& files, int file_number) : files_(files), number_(file_number) {
  files_.open("O", number_, kContestFileName);
}

void Writer::description(std::string_view line) {
  console::Print(files_.output(number_)).text(line).end();
}

void Writer::number(float value) { console::Print(files_.output(number_)).number(value).end(); }

void Writer::text(std::string_view value) {
  console::Print(files_.output(number_)).text(value).end();
}

void Writer::close() { files_.close(number_); }

}  // namespace contest
