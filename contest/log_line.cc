#include "contest/log_line.h"

namespace contest {
LogLine LogLine::of(const BandLogRecord& record) {
  const BandLogRecord r = record.stored();
  return LogLine("  " + r.prefix + r.suffix + ' ' + r.exchange + ' ' + r.rst + ' ' + r.mode + ' ' +
                 r.date + ' ' + r.time);
}

std::string_view LogLine::columns(std::size_t from, std::size_t to) const {
  const std::string_view line = text_;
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
