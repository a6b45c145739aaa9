// The log line: the 40 characters that the logger keeps in memory for each
// entry and that its screens, its dupe check and its printouts read.
//
//   columns  1-2 blanks, 3-6 call prefix, 7-13 call suffix, 14 blank,
//           15-18 exchange, 19 blank, 20-22 RST value, 23 blank, 24-25 mode,
//           26 blank, 27-34 date, 35 blank, 36-40 time
//
// A line built from a record always has all 40; a line as the operator
// edited it may be shorter or longer, and each part then holds what the
// line has of its columns.
#pragma once

#include <string>
#include <string_view>

#include "contest/band_log.h"

namespace contest {

class LogLine {
 public:
  static constexpr std::size_t kLength = 40;

  LogLine() = default;
  explicit LogLine(std::string text) : text_(std::move(text)) {}
  // The line of a record: its fields as the file holds them (cut or padded
  // to their widths), one blank between the call and each later field.
  static LogLine of(const BandLogRecord& record);

  const std::string& text() const { return text_; }

  std::string_view prefix() const { return columns(3, 6); }
  std::string_view suffix() const { return columns(7, 13); }
  // The first three characters of the call suffix: the suffix's part of
  // the call key.
  std::string_view key_suffix() const { return columns(7, 9); }
  // The call key: the call prefix and the first three characters of the
  // call suffix.
  std::string_view call_key() const { return columns(3, 9); }
  std::string_view exchange() const { return columns(15, 18); }
  std::string_view rst() const { return columns(20, 22); }
  std::string_view mode() const { return columns(24, 25); }
  std::string_view date() const { return columns(27, 34); }
  std::string_view time() const { return columns(36, 40); }
  // A blank, the date, a blank and the time: when the entry was logged, as
  // the dupe warning and the log printout show it.
  std::string_view when() const { return columns(26, 40); }

  // The call display form of the line's call.
  std::string call_display_form() const;

  // Fields 2 to 8 of `record` (call prefix to time) from the line's
  // columns, as an edited line goes back into its record; the status byte,
  // the ninth field and the operator field stay as they are.
  void set_record_fields(BandLogRecord& record) const;

  bool operator==(const LogLine&) const = default;

 private:
  // Columns `from` to `to` (counted from 1); fewer, or none, near the end.
  std::string_view columns(std::size_t from, std::size_t to) const;

  std::string text_;
};

// The readable call: the call prefix without its trailing blanks, then the
// call suffix, blank-padded to 11 characters.
std::string call_display_form(std::string_view prefix, std::string_view suffix);

}  // namespace contest
