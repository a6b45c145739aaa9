// The bytes of the contest's files, built from their layouts alone and
// sharing nothing with the programs' writers and readers, for the tests of
// every folder to prepare a contest directory and to check what the
// programs leave in it:
//
// A text file (HAMDES.DAT) is its lines, each ended by a carriage return and
// a line feed, then the end-of-file byte 26, then zero bytes up to the next
// multiple of 128 bytes. HAMDES.DAT holds the contest description, the
// dupe-sheet kind and the exchange code as number lines (a blank or a minus,
// the digits, a blank), the three column headings, then one band per line.
//
// A band log file is 55-byte records, then zero bytes up to the next
// multiple of 128. A record is ten fields, each left-justified and padded
// with blanks (cut when longer): status byte 1 (a blank for an entry, 25
// for the end-of-log marker), call prefix 4, call suffix 7, exchange 4, RST
// value 3, mode 2, date 8, time 5, ninth field 6, operator 13 and then a
// carriage return and a line feed.
//
// The log line of a record is 40 characters: two blanks, the call prefix
// and the call suffix, then the exchange, the RST value, the mode, the date
// and the time, each after one blank.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace contest::testing {

inline constexpr char kMarker = '\x19';
inline constexpr char kEndOfFile = '\x1a';
inline constexpr std::size_t kRecordBytes = 55;
// Where fields begin within a record, for a test that changes a byte of one
// as an editor of the file would.
inline constexpr std::size_t kPrefixOffset = 1, kSuffixOffset = 5, kExchangeOffset = 12,
                             kRstOffset = 16, kOperatorOffset = 40;

// `s` cut or padded with blanks to `width` characters.
inline std::string pad(std::string_view s, std::size_t width) {
  std::string out(s.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// `bytes` filled with zero bytes up to whole 128-byte blocks.
inline std::string blocks(std::string bytes) {
  bytes.resize((bytes.size() + 127) / 128 * 128, '\0');
  return bytes;
}

// The content of a text file: each line and CR LF, then the end-of-file
// byte, without the block filler.
inline std::string text_content(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s + kEndOfFile;
}

// A text file as the programs leave it: the content and the block filler.
inline std::string text_file(const std::vector<std::string>& lines) {
  return blocks(text_content(lines));
}

// A number line of HAMDES.DAT: " 5 ", "-1 ".
inline std::string number_line(int n) {
  return (n < 0 ? "-" : " ") + std::to_string(std::abs(n)) + " ";
}

// The items of HAMDES.DAT. The defaults are a sections contest with prefix
// dupe sheets on band 20.
struct ContestFile {
  std::string description = "TEST CONTEST";
  int dupe_sheet_kind = 1;  // 0: suffix dupe sheets
  int exchange_code = 1;
  std::string exchange_heading = "SECT";
  std::string aux_heading1 = "NAME";
  std::string aux_heading2 = "QTH";
  std::vector<std::string> bands = {"20"};

  std::vector<std::string> lines() const {
    std::vector<std::string> l = {description,
                                  number_line(dupe_sheet_kind),
                                  number_line(exchange_code),
                                  exchange_heading,
                                  aux_heading1,
                                  aux_heading2};
    l.insert(l.end(), bands.begin(), bands.end());
    return l;
  }
  // The file as contest_setup writes it.
  std::string bytes() const { return text_file(lines()); }
};

// A band log record from its field values. The defaults are an entry
// logged on 01-15-85 at 14:02 in phone with RST 599 and exchange NNJ.
struct Record {
  std::string prefix = "", suffix = "";
  std::string exchange = "NNJ", rst = "599", mode = "PH", date = "01-15-85", time = "14:02";
  std::string op = "";
  char status = ' ';
  std::string ninth = "";

  // The 55 bytes of the record.
  std::string bytes() const {
    return std::string(1, status) + pad(prefix, 4) + pad(suffix, 7) + pad(exchange, 4) +
           pad(rst, 3) + pad(mode, 2) + pad(date, 8) + pad(time, 5) + pad(ninth, 6) + pad(op, 13) +
           "\r\n";
  }
  // The record read as a text line: its first 53 bytes, without the line
  // end.
  std::string text_line() const { return bytes().substr(0, 53); }
  // The record with the marker in its status byte, as the logger writes the
  // marker after its last entry.
  Record marker() const {
    Record r = *this;
    r.status = kMarker;
    return r;
  }
  // The 40-character log line of the record.
  std::string log_line() const {
    return "  " + pad(prefix, 4) + pad(suffix, 7) + " " + pad(exchange, 4) + " " + pad(rst, 3) +
           " " + pad(mode, 2) + " " + pad(date, 8) + " " + pad(time, 5);
  }
};

// Three sample entries as the logger's commit writes them for the operator
// N2OPR on 01-15-85: K2AB in phone at 14:02, W1AW and VE3XYZ in CW at 14:05
// and 14:07, VE3XYZ's operator call N2OPERATORCALL cut to its 13 bytes.
inline const Record kK2ab{.prefix = "K2", .suffix = "AB", .op = "N2OPR"};
inline const Record kW1aw{.prefix = "W1",
                          .suffix = "AW",
                          .exchange = "CT",
                          .rst = "59",
                          .mode = "CW",
                          .time = "14:05",
                          .op = "N2OPR"};
inline const Record kVe3xyz{.prefix = "VE3",
                            .suffix = "XYZ",
                            .exchange = "ONT",
                            .rst = "579",
                            .mode = "CW",
                            .time = "14:07",
                            .op = "N2OPERATORCALL"};

// The record whose text line is `line`: character p of the line is byte
// p - 1 of the record; the line is cut or padded with blanks to 53
// characters, a carriage return and a line feed follow.
inline std::string record_of_text_line(std::string_view line) { return pad(line, 53) + "\r\n"; }

// Record 1 of a band log file as contest_setup writes it: the marker and 54
// zero bytes.
inline const std::string kSetupMarkerRecord = kMarker + std::string(54, '\0');
// The end-of-log marker as log_cleanup writes it: the marker and 54 blanks.
inline const std::string kBlankMarkerRecord = kMarker + std::string(54, ' ');
// A new empty band log file: the marker and 127 zero bytes.
inline const std::string kEmptyBandLog = blocks(kSetupMarkerRecord);

// A band log file of records given as bytes, then the block filler.
inline std::string band_log(const std::vector<std::string>& records) {
  std::string b;
  for (const std::string& r : records) b += r;
  return blocks(b);
}

// A band log file of `entries` and the marker the logger writes after the
// last of them (after none: the marker and blanks).
inline std::string band_log_of(const std::vector<Record>& entries) {
  std::vector<std::string> records;
  for (const Record& r : entries) records.push_back(r.bytes());
  records.push_back(entries.empty() ? Record{}.marker().bytes() : entries.back().marker().bytes());
  return band_log(records);
}

// Record n (from 1) of a band log file's bytes: 55 bytes, fewer or none
// past the end.
inline std::string record_at(const std::string& file, int n) {
  const std::size_t at = static_cast<std::size_t>(n - 1) * kRecordBytes;
  return at < file.size() ? file.substr(at, kRecordBytes) : std::string();
}

// The records of a band log file's bytes before its first marker (or up to
// its end).
inline std::vector<std::string> entry_records(const std::string& file) {
  std::vector<std::string> entries;
  for (int n = 1;; ++n) {
    const std::string r = record_at(file, n);
    if (r.empty() || r[0] == kMarker) return entries;
    entries.push_back(r);
  }
}

// The fields of a record's 55 bytes, each whole as it is stored (bytes
// past the end of `record` read as zero bytes); the operator is bytes 40-52.
inline Record record_of_bytes(std::string_view record) {
  auto field = [&](std::size_t from, std::size_t width) {
    std::string s;
    for (std::size_t i = from; i < from + width; ++i) s += i < record.size() ? record[i] : '\0';
    return s;
  };
  Record r;
  r.status = field(0, 1)[0];
  r.prefix = field(1, 4);
  r.suffix = field(5, 7);
  r.exchange = field(12, 4);
  r.rst = field(16, 3);
  r.mode = field(19, 2);
  r.date = field(21, 8);
  r.time = field(29, 5);
  r.ninth = field(34, 6);
  r.op = field(40, 13);
  return r;
}

// The log line of a record's 55 bytes (fewer read as zero bytes past their
// end).
inline std::string log_line_of_bytes(std::string_view record) {
  return record_of_bytes(record).log_line();
}

}  // namespace contest::testing
