#include "contest/band_log.h"

#include <iterator>
#include <vector>

#include "console/files.h"

namespace contest {
namespace {

// The fields in file order, numbered from 1 as the file layer numbers them.
std::string BandLogRecord::*const kFields[10] = {
    &BandLogRecord::status,        &BandLogRecord::prefix, &BandLogRecord::suffix,
    &BandLogRecord::exchange,      &BandLogRecord::rst,    &BandLogRecord::mode,
    &BandLogRecord::date,          &BandLogRecord::time,   &BandLogRecord::ninth,
    &BandLogRecord::operator_field};

// `s` cut or padded with blanks to `width`: the file layer's field
// assignment.
std::string fit(std::string_view s, int width) {
  std::string out(s.substr(0, static_cast<std::size_t>(width)));
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

// Characters `from` to `to` (counted from 1) of a line; fewer, or none,
// when the line is shorter.
std::string_view chars(std::string_view line, std::size_t from, std::size_t to) {
  if (line.size() < from) return {};
  return line.substr(from - 1, to - from + 1);
}

constexpr int width_sum() {
  int sum = 0;
  for (const int w : BandLogRecord::kWidths) sum += w;
  return sum;
}
static_assert(width_sum() == kRecordLength);

}  // namespace

bool BandLogRecord::is_end_of_log_marker() const {
  return !status.empty() && status[0] == kEndOfLogMarker;
}

BandLogRecord BandLogRecord::as_end_of_log_marker() const {
  BandLogRecord marker = *this;
  marker.status = std::string(1, kEndOfLogMarker);
  return marker;
}

std::string BandLogRecord::operator_call() const {
  return operator_field.substr(0, kOperatorWidth);
}

std::optional<long> BandLogRecord::frequency_khz() const { return stored_frequency_khz(ninth); }

BandLogRecord BandLogRecord::stored() const {
  BandLogRecord r;
  for (int k = 0; k < 10; ++k) r.*kFields[k] = fit(this->*kFields[k], kWidths[k]);
  return r;
}

std::string BandLogRecord::bytes() const {
  const BandLogRecord r = stored();
  std::string b;
  for (int k = 0; k < 10; ++k) b += r.*kFields[k];
  return b;
}

std::string BandLogRecord::operator_field_of(std::string_view call) {
  return fit(call, kOperatorWidth) + "\r\n";
}

BandLogRecord BandLogRecord::from_text_line(std::string_view line) {
  // Text column p of a record read as a line is byte p - 1 of the record.
  BandLogRecord r;
  r.status = " ";
  r.prefix = chars(line, 2, 5);
  r.suffix = chars(line, 6, 12);
  r.exchange = chars(line, 13, 16);
  r.rst = chars(line, 17, 19);
  r.mode = chars(line, 20, 21);
  r.date = chars(line, 22, 29);
  r.time = chars(line, 30, 34);
  r.ninth = chars(line, 35, 40);
  r.operator_field = operator_field_of(chars(line, 41, 53));
  return r;
}

BandLogRecord BandLogRecord::blank_end_of_log_marker() {
  BandLogRecord r;
  r.status = std::string(1, kEndOfLogMarker);
  return r;
}

std::optional<long> stored_frequency_khz(std::string_view field) {
  while (!field.empty() && field.back() == '\0') field.remove_suffix(1);
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  // Six digits at most: the field's width.
  if (field.empty() || field.size() > 6) return std::nullopt;
  long khz = 0;
  for (const char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
    khz = khz * 10 + (c - '0');
  }
  if (khz == 0) return std::nullopt;
  return khz;
}

const std::string& BandLogRecord::field(int k) const { return this->*kFields[k - 1]; }

BandLogRecord BandLogRecord::of_bytes(std::string_view bytes) {
  BandLogRecord r;
  std::size_t offset = 0;
  for (int k = 0; k < 10; ++k) {
    const auto width = static_cast<std::size_t>(kWidths[k]);
    std::string& field = r.*kFields[k];
    field.assign(offset < bytes.size() ? bytes.substr(offset, width) : std::string_view{});
    field.resize(width, '\0');
    offset += width;
  }
  return r;
}

void open_band_log(console::Files& files, int number, std::string_view name) {
  files.open("R", number, name, kRecordLength);
  define_band_log_fields(files, number);
}

void define_band_log_fields(console::Files& files, int number) {
  files.define_fields(number, std::vector<int>(std::begin(BandLogRecord::kWidths),
                                               std::end(BandLogRecord::kWidths)));
}

void write_empty_log(console::Files& files, int number) {
  // Two fields, the status byte and the rest: only the first is assigned,
  // so the rest is the zero bytes the record buffer holds after the open.
  files.define_fields(number, {1, kRecordLength - 1});
  files.assign_field(number, 1, std::string(1, kEndOfLogMarker));
  files.write_record(number, 1);
}

}  // namespace contest
