/*
 * Builds the fixed-column line from a record and cuts it up again. The part accessors all go
 * through columns(), the one place where column numbers counted from 1 become string offsets. The
 * views it returns point into text_, so they must not outlive the line.
 */
#include "contest/log_line.h"

#include <string>
#include <utility>

namespace contest {
LogLine LogLine::of(const BandLogRecord& record) {
  // Each field at its full width, cut or padded with blanks as stored; the
  // line is built in one buffer, since the load builds one per entry.
  std::string text;
  text.reserve(kLength);
  const auto put = [&text](const std::string& field, int width) {
    const std::size_t w = static_cast<std::size_t>(width);
    text.append(field, 0, w);
    if (field.size() < w) text.append(w - field.size(), ' ');
  };
  // Index 0 is skipped: it belongs to the status byte, which the line does not carry.
  const int* widths = BandLogRecord::kWidths;
  text += "  ";
  put(record.prefix, widths[1]);
  put(record.suffix, widths[2]);
  text += ' ';
  put(record.exchange, widths[3]);
  text += ' ';
  put(record.rst, widths[4]);
  text += ' ';
  put(record.mode, widths[5]);
  text += ' ';
  put(record.date, widths[6]);
  text += ' ';
  put(record.time, widths[7]);
  return LogLine(std::move(text));
}

std::string_view LogLine::columns(std::size_t from, std::size_t to) const {
  const std::string_view line = text_;
  // Without this test substr would throw for a line that ends well before `from`. A line of 16
  // characters asked for columns 15 to 18 gives two.
  if (line.size() < from) return {};
  return line.substr(from - 1, to - from + 1);
}

std::string LogLine::call_display_form() const {
  return contest::call_display_form(prefix(), suffix());
}

void LogLine::set_record_fields(BandLogRecord& record) const {
  record.prefix = prefix();
  record.suffix = suffix();
  record.exchange = exchange();
  record.rst = rst();
  record.mode = mode();
  record.date = date();
  record.time = time();
}

std::string call_display_form(std::string_view prefix, std::string_view suffix) {
  std::size_t end = prefix.size();
  while (end > 0 && prefix[end - 1] == ' ') --end;
  std::string form(prefix.substr(0, end));
  form += suffix;
  if (form.size() < 11) form.append(11 - form.size(), ' ');
  return form;
}

}  // namespace contest
