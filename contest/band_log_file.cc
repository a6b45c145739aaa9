#include "contest/band_log_file.h"

#include <algorithm>
#include <string>
#include <utility>

#include "console/files.h"

namespace contest {
namespace {

using RecordOpen = console::Files::RecordOpen;

RecordOpen record_open_of(BandLogFile::Mode mode) {
  switch (mode) {
    case BandLogFile::Mode::kTake:
      return RecordOpen::kExistingWritable;
    case BandLogFile::Mode::kRead:
      return RecordOpen::kExistingReadOnly;
    case BandLogFile::Mode::kWrite:
      break;
  }
  return RecordOpen::kOpenOrCreate;
}

// The first file number no open file holds, so the band log file never
// takes the number of another file open beside it.
int free_number(const console::Files& files) {
  int number = 1;
  while (files.is_open(number)) ++number;
  return number;
}

}  // namespace

BandLogFile::BandLogFile(console::Files& files, std::string_view name, Mode mode) : files_(&files) {
  const int number = free_number(files);
  files.open_record_file(number, name, kRecordLength, record_open_of(mode));
  number_ = number;
  define_band_log_fields(files, number_);
}

BandLogFile::~BandLogFile() { close(); }

BandLogFile::BandLogFile(BandLogFile&& other) noexcept
    : files_(other.files_), number_(std::exchange(other.number_, 0)) {}

BandLogFile& BandLogFile::operator=(BandLogFile&& other) noexcept {
  if (this != &other) {
    close();
    files_ = other.files_;
    number_ = std::exchange(other.number_, 0);
  }
  return *this;
}

void BandLogFile::close() {
  // A record file's close writes nothing, so it cannot fail.
  if (number_ != 0) files_->close(std::exchange(number_, 0));
}

BandLogRecord BandLogFile::read(int r) {
  files_->read_record(number_, r);
  return BandLogRecord::of_bytes(files_->record_buffer(number_));
}

void BandLogFile::read_entries(const std::function<void(int, const BandLogRecord&)>& entry) {
  const std::string records = read_entry_records();
  const std::string_view all(records);
  for (std::size_t offset = 0; offset < all.size(); offset += kRecordLength)
    entry(static_cast<int>(offset / kRecordLength) + 1,
          BandLogRecord::of_bytes(all.substr(offset, kRecordLength)));
}

std::string BandLogFile::read_entry_records() {
  // A record counts once the file holds its status byte: a file cut inside
  // a record keeps that record, and one that lost its marker ends where its
  // bytes end instead of reading on through zero bytes to record 2000.
  const long long size = files_->record_file_size(number_);
  const long long in_file = (size + kRecordLength - 1) / kRecordLength;
  const int records = static_cast<int>(std::min<long long>(in_file, kMaxEntries));
  std::string bytes = files_->read_records(number_, 1, records);
  // A file that shrank since its size was taken reads on as zero bytes.
  bytes.resize(static_cast<std::size_t>(records) * kRecordLength, '\0');
  for (std::size_t offset = 0; offset < bytes.size(); offset += kRecordLength) {
    if (bytes[offset] == kEndOfLogMarker) {
      bytes.resize(offset);
      break;
    }
  }
  return bytes;
}

void BandLogFile::write(int r, const BandLogRecord& record) {
  for (int k = 1; k <= 10; ++k) files_->assign_field(number_, k, record.field(k));
  files_->write_record(number_, r);
}

void BandLogFile::append(int n, const BandLogRecord& record) {
  write(n + 1, record.as_end_of_log_marker());
  write(n, record);
}

BandLogRecord BandLogFile::remove(int n, int newest) {
  const BandLogRecord gone = read(n);
  const BandLogRecord moved = read(newest);
  write(n, moved);
  write(newest, moved.as_end_of_log_marker());
  return gone;
}

void BandLogFile::rewrite(int n, const BandLogRecord& record) { write(n, record); }

}  // namespace contest
