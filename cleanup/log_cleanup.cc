#include "cleanup/log_cleanup.h"

#include <fcntl.h>

#include <cerrno>
#include <new>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/disk.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/keyboard.h"
#include "logger/store/band_log.h"

namespace cleanup {

namespace {

using console::Error;
using console::raise_error;

constexpr int kFileNumber = 1;
constexpr int kMaxLines = 2000;
constexpr int kOperatorWidth = 13;  // field 10 before its carriage return and line feed

std::string trim_blanks(std::string s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Characters `from` to `to` (counted from 1) of a line; fewer, or none, when
// the line is shorter.
std::string chars(const std::string& line, std::size_t from, std::size_t to) {
  if (line.size() < from) return {};
  return line.substr(from - 1, to - from + 1);
}

// Source lines up to the first that starts with the end-of-log marker, at
// most 2000; the file is closed before anything is written.
std::vector<std::string> read_source_lines(console::Files& files, const std::string& name) {
  files.open("I", kFileNumber, name);
  std::vector<std::string> lines;
  try {
    lines.reserve(kMaxLines);
    while (static_cast<int>(lines.size()) < kMaxLines) {
      if (files.end_test(kFileNumber)) break;
      std::string line = files.line_read(kFileNumber);
      if (!line.empty() && static_cast<uint8_t>(line[0]) == logger::kEndOfLogMarker) break;
      lines.push_back(std::move(line));
    }
  } catch (const std::bad_alloc&) {
    raise_error(Error::kOutOfStringSpace);
  }
  files.close(kFileNumber);
  return lines;
}

// The entry in the directory that the typed source name stands for: the
// upper-case name itself, or else the first entry equal to it whatever its
// case (the name the file layer found when it read the source).
std::string on_disk_name(console::Disk& disk, const std::string& typed) {
  const auto dos = console::dos_file_name(typed);
  if (!dos) raise_error(Error::kBadFileNumber);
  const auto entries = disk.list();
  for (const auto& entry : entries)
    if (entry == *dos) return entry;
  for (const auto& entry : entries)
    if (upper(entry) == *dos) return entry;
  raise_error(Error::kFileNotFound);
}

// The temporary file the converted log is written to before the rename: a
// DOS name the file layer accepts, never the name of the source itself.
std::string temporary_name_for(const std::string& source_dos_name) {
  return source_dos_name == "CLEANUP$.TMP" ? "CLEANUP$.TM1" : "CLEANUP$.TMP";
}

// A temporary file left behind by a run that was cut off: removed, in any
// case of its name, so it can neither be found in place of the new copy nor
// lend it stale bytes.
void remove_stale(console::Disk& disk, const std::string& temp) {
  for (const auto& entry : disk.list())
    if (upper(entry) == temp) disk.remove(entry);
}

// The temporary file as a byte-for-byte copy of the source, on the disk.
// It goes a piece at a time, so a source of any size copies.
void copy_file(console::Disk& disk, const std::string& from, const std::string& to) {
  const int in = disk.open(from, O_RDONLY);
  if (in < 0) raise_error(console::disk_error(in));
  const int out = disk.open(to, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) {
    disk.close(in);
    raise_error(console::disk_error(out, true));
  }
  const auto fail = [&](Error error) {
    disk.close(in);
    disk.close(out);
    raise_error(error);
  };
  std::string bytes(64 * 1024, '\0');
  off_t offset = 0;
  for (;;) {
    const ssize_t got = disk.read_at(in, bytes.data(), bytes.size(), offset);
    if (got < 0) fail(console::disk_error(got));
    if (got == 0) break;
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(got)) {
      const ssize_t put =
          disk.write_at(out, bytes.data() + done, static_cast<std::size_t>(got) - done,
                        offset + static_cast<off_t>(done));
      if (put <= 0) fail(put < 0 ? console::disk_error(put) : Error::kDiskFull);
      done += static_cast<std::size_t>(put);
    }
    offset += got;
  }
  disk.close(in);
  if (const int rc = disk.sync(out); rc < 0) {
    disk.close(out);
    raise_error(console::disk_error(rc));
  }
  if (const int rc = disk.close(out); rc < 0) raise_error(console::disk_error(rc));
}

// Records 1 to n from the source lines, by character position, and the
// end-of-log marker as record n + 1. Bytes behind the marker are left alone.
void write_band_log(console::Files& files, const std::string& name,
                    const std::vector<std::string>& lines) {
  files.open("R", kFileNumber, name, logger::kRecordLength);
  files.define_fields(kFileNumber, {logger::kFieldWidths.begin(), logger::kFieldWidths.end()});
  int record = 1;
  for (const auto& line : lines) {
    std::string operator_field = chars(line, 41, 53);
    operator_field.resize(kOperatorWidth, ' ');
    files.assign_field(kFileNumber, logger::kStatusField, " ");
    files.assign_field(kFileNumber, logger::kPrefixField, chars(line, 2, 5));
    files.assign_field(kFileNumber, logger::kSuffixField, chars(line, 6, 12));
    files.assign_field(kFileNumber, logger::kExchangeField, chars(line, 13, 16));
    files.assign_field(kFileNumber, logger::kRstField, chars(line, 17, 19));
    files.assign_field(kFileNumber, logger::kModeField, chars(line, 20, 21));
    files.assign_field(kFileNumber, logger::kDateField, chars(line, 22, 29));
    files.assign_field(kFileNumber, logger::kTimeField, chars(line, 30, 34));
    files.assign_field(kFileNumber, logger::kNinthField, chars(line, 35, 40));
    files.assign_field(kFileNumber, logger::kOperatorField, operator_field + "\r\n");
    files.write_record(kFileNumber, record++);
  }
  files.assign_field(kFileNumber, logger::kStatusField,
                     std::string(1, static_cast<char>(logger::kEndOfLogMarker)));
  for (int field = logger::kPrefixField; field <= logger::kOperatorField; ++field)
    files.assign_field(kFileNumber, field, " ");
  files.write_record(kFileNumber, record);
  files.close(kFileNumber);
}

// The rewrite: a copy of the source beside it, the records written over
// the copy (each reaches the disk before the write returns), then the copy
// renamed over the source. Until the rename the source is untouched; on any
// failure the copy is removed and the failure reported.
void rewrite_as_band_log(console::Files& files, console::Disk& disk, const std::string& typed,
                         const std::vector<std::string>& lines) {
  const std::string source = on_disk_name(disk, typed);
  const std::string temp = temporary_name_for(upper(source));
  remove_stale(disk, temp);
  try {
    copy_file(disk, source, temp);
    write_band_log(files, temp, lines);
    if (const int rc = disk.rename(temp, source); rc < 0) raise_error(console::disk_error(rc));
  } catch (...) {
    try {
      files.close(kFileNumber);
    } catch (...) {
    }
    disk.remove(temp);
    throw;
  }
}

}  // namespace

void clean_up_log(console::Console& con) {
  con.print().text(" Clean-up routine").end();
  con.print().text(" ").end();
  const std::string name =
      trim_blanks(console::input_text(con.keyboard, con.screen, "ENTER SOURCE FILE NAME: "));
  const std::vector<std::string> lines = read_source_lines(con.files, name);
  rewrite_as_band_log(con.files, con.disk, name, lines);
  con.print().text("FILE " + name + " HAS BEEN CLEANED, IT IS NOW A STANDARD HAM FILE.").end();
}

}  // namespace cleanup

int run_cleanup(console::Console& console) {
  return console::run_program(console, [&console] { cleanup::clean_up_log(console); });
}
