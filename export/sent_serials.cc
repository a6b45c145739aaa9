#include "export/sent_serials.h"

#include <cstdio>
#include <map>
#include <optional>

#include "console/errors.h"
#include "contest/serial_numbers.h"

namespace contest_export {
namespace {

std::vector<contest::SerialLine> read_serial_lines(console::Disk& disk) {
  try {
    return contest::SerialNumbersFile(disk, false).read();
  } catch (const console::ProgramEnd& end) {
    throw ExportError(std::string(contest::kSerialsFileName) +
                      " cannot be read: " + std::string(console::error_message(end.error)));
  }
}

}  // namespace

std::vector<std::string> set_sent_serials(const ContestLog& log, std::vector<Contact>& contacts,
                                          console::Disk& disk, bool wanted) {
  if (!contest::includes_kind(log.settings.exchange_code, contest::kSerialNumbers)) return {};
  const std::vector<contest::SerialLine> lines = read_serial_lines(disk);
  if (lines.empty() && !wanted) return {};

  // Every entry takes its number in log order, band by band and entry by
  // entry, as the logger counts entries alike in band, date, time and call;
  // the entries left out of the file take theirs too.
  std::vector<contest::SerialContact> entries;
  for (const LoggedEntry& e : log.entries)
    entries.push_back(contest::SerialContact::of(e.band, e.prefix, e.suffix, e.date, e.time));
  const std::vector<std::optional<int>> numbers = contest::SerialLedger(lines).numbers_of(entries);
  std::map<const LoggedEntry*, int> held;
  for (std::size_t i = 0; i < log.entries.size(); ++i)
    if (numbers[i]) held[&log.entries[i]] = *numbers[i];

  std::vector<std::string> warnings;
  const std::string file(contest::kSerialsFileName);
  if (lines.empty())
    warnings.push_back(file +
                       " holds no serial numbers (logger --serials keeps them): each "
                       "contact is numbered by its place in time");
  for (std::size_t i = 0; i < contacts.size(); ++i) {
    Contact& c = contacts[i];
    if (const auto it = held.find(c.entry); it != held.end()) {
      c.sent_serial = it->second;
      continue;
    }
    c.sent_serial = static_cast<int>(i) + 1;
    if (!lines.empty())
      warnings.push_back(entry_place(*c.entry) + ": no serial number in " + file + "; numbered " +
                         std::to_string(c.sent_serial) + " by its place in time");
  }
  return warnings;
}

std::string sent_with_serial(std::string_view sent, int number) {
  char padded[16];
  std::snprintf(padded, sizeof padded, "%03d", number);
  std::string out;
  for (const char ch : sent) {
    if (ch == '#') {
      out += padded;
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace contest_export
