// The band log file "HM" + band + ".DAT": a record file of 55-byte records,
// record n holding entry n, and the end-of-log marker in the record after
// the last entry. Every program that reads or writes a band log file does
// it through this one definition of the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {
class Files;
}

namespace contest {

inline constexpr int kRecordLength = 55;
inline constexpr int kMaxEntries = 2000;
// Code 25 in the status byte marks the record after the last entry.
inline constexpr char kEndOfLogMarker = 25;
// The operator call sign's part of the operator field; a carriage return
// and a line feed fill the field's last two bytes.
inline constexpr std::size_t kOperatorWidth = 13;

// One band log record, its ten fields in file order. A field read from a
// file holds its whole width as stored; a field written is cut or padded
// with blanks to its width, as the file layer's field assignment does.
struct BandLogRecord {
  std::string status = " ";    // 1: a blank for an entry, code 25 for the marker
  std::string prefix;          // 4: the call prefix
  std::string suffix;          // 7: the call suffix
  std::string exchange;        // 4
  std::string rst;             // 3: the signal report (or Field Day class)
  std::string mode;            // 2: PH or CW
  std::string date;            // 8: MM-DD-YY
  std::string time;            // 5: HH:MM
  std::string ninth;           // 6: blanks
  std::string operator_field;  // 15: the operator call sign (13), CR, LF

  // Widths of the ten fields, in order; together the record length.
  static constexpr int kWidths[10] = {1, 4, 7, 4, 3, 2, 8, 5, 6, 15};

  // Whether this record is the end-of-log marker: only the status byte
  // tells.
  bool is_end_of_log_marker() const;
  // The same record with code 25 in its status byte, as the commit and the
  // removal of an entry write it after the last entry.
  BandLogRecord as_end_of_log_marker() const;
  // The operator call sign: the first 13 bytes of the operator field.
  std::string operator_call() const;
  // The frequency the ninth field holds (stored_frequency_khz).
  std::optional<long> frequency_khz() const;

  // The record as the file holds it: each field cut or padded with blanks
  // to its width.
  BandLogRecord stored() const;
  // The 55 bytes the record stands as in the file.
  std::string bytes() const;
  // Field k (1 to 10), numbered in file order as the file layer numbers
  // the fields laid over a record.
  const std::string& field(int k) const;
  // The record that the bytes of a record in the file stand for, each field
  // its whole width; bytes missing at the end (a file that ends inside the
  // record) read as zero bytes.
  static BandLogRecord of_bytes(std::string_view bytes);

  // The operator field of a call sign: cut or padded with blanks to 13
  // characters, then a carriage return and a line feed.
  static std::string operator_field_of(std::string_view call);
  // The record that a line of a band log file read as text stands for (a
  // file changed with a text editor): character p of the line is byte p - 1
  // of the record, the status byte is a blank, characters after the 53rd
  // are dropped and the operator field ends in a carriage return and a
  // line feed.
  static BandLogRecord from_text_line(std::string_view line);
  // The end-of-log marker with every other field blank, as a band log file
  // rebuilt from text ends.
  static BandLogRecord blank_end_of_log_marker();
};

// The frequency a record's ninth field holds, as the logger stores a rig's:
// a whole number of kHz from 1 to 999999, with the zero bytes at its end (a
// record cut by the end of its file reads on as zero bytes) and then the
// blanks around it aside. Nothing for a blank field, or one that holds
// anything else.
std::optional<long> stored_frequency_khz(std::string_view ninth);

// Opens the band log file `name` as a record file under `number` and lays
// the ten fields over its record buffer (a missing file is created), for
// the contest setup, which makes each band's empty log. Every other reader
// and writer opens a BandLogFile (band_log_file.h).
void open_band_log(console::Files& files, int number, std::string_view name);
// Lays the ten fields over the record buffer of the file open under
// `number`.
void define_band_log_fields(console::Files& files, int number);

// Makes the band log file open under `number` an empty log: record 1
// becomes the end-of-log marker followed by 54 zero bytes, and every other
// byte of the file stays as it was. It lays fields of its own over the
// record buffer, so the file is closed after it.
void write_empty_log(console::Files& files, int number);

}  // namespace contest
