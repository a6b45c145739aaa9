#include "logger/store/band_log.h"

#include "console/files.h"
#include "logger/logger.h"
#include "logger/reports/worked_exchanges.h"

namespace logger {

void define_band_log_fields(console::Files& files, int number) {
  files.define_fields(number, std::vector<int>(kFieldWidths.begin(), kFieldWidths.end()));
}

std::string build_log_line(const console::Files& files, int number) {
  std::string line = "  ";
  line += files.field(number, kPrefixField);
  line += files.field(number, kSuffixField);
  line += ' ';
  line += files.field(number, kExchangeField);
  line += ' ';
  line += files.field(number, kRstField);
  line += ' ';
  line += files.field(number, kModeField);
  line += ' ';
  line += files.field(number, kDateField);
  line += ' ';
  line += files.field(number, kTimeField);
  return line;
}

void read_band_log_entries(console::Files& files, const std::function<void(int)>& entry,
                           int number) {
  // A record counts once the file holds its status byte: a file cut inside
  // a record keeps that record, and one that lost its marker ends where its
  // bytes end instead of reading on through zero bytes to record 2000.
  const long long size = files.record_file_size(number);
  for (int r = 1; r <= kMaxEntries && static_cast<long long>(r - 1) * kRecordLength < size; ++r) {
    files.read_record(number, r);
    const std::string status = files.field(number, kStatusField);
    if (!status.empty() && static_cast<uint8_t>(status[0]) == kEndOfLogMarker) return;
    entry(r);
  }
}

void load_band_log(Logger& lg) {
  console::Files& files = lg.con.files;
  const int f = kBandLogFileNumber;
  read_band_log_entries(files, [&](int r) {
    lg.log.set_line(r, build_log_line(files, f));
    lg.contact.prefix = files.field(f, kPrefixField);
    lg.contact.suffix = files.field(f, kSuffixField);
    lg.log.set_last(r);
    lg.index.insert(r, lg.contact.prefix, lg.contact.suffix, lg.log, lg.suffix_first());
    lg.contact.exchange = files.field(f, kExchangeField);
    if (lg.worked.add(lg.contact.exchange, r)) {
      show_multiplier_count(lg.con.screen, lg.worked.count());
    }
  });
}

}  // namespace logger
