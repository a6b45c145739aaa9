/*
 * Works out the serial number to report for each contact and puts it into the text of the sent
 * exchange. The whole log is flattened into one list and matched against the stored lines in a
 * single call; each contact then looks up its result by band and entry number. The numbers come
 * out parallel to the contacts given, so the order of those contacts decides any number taken from
 * place.
 */
#include "export/sent_serials.h"

#include <cstdio>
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

SentSerials sent_serials(const ContestLog& log, const std::vector<ContactRef>& contacts,
                         console::Disk& disk, bool wanted) {
  if (!contest::includes_kind(log.settings.exchange_code, contest::kSerialNumbers)) return {};
  const std::vector<contest::SerialLine> lines = read_serial_lines(disk);
  if (lines.empty() && !wanted) return {};

  // Every entry takes its number in log order, band by band and entry by
  // entry, as the logger counts entries alike in band, date, time and call;
  // the entries left out of the file take theirs too.
  std::vector<contest::SerialContact> entries;
  std::vector<std::size_t> first_of_band;  // place of each band's entry 1 in `entries`
  for (const BandEntries& band : log.bands) {
    first_of_band.push_back(entries.size());
    for (int n = 1; n <= band.count(); ++n) {
      const LoggedEntry e = band.entry(n);
      entries.push_back(contest::SerialContact::of(e.band, e.prefix, e.suffix, e.date, e.time));
    }
  }
  const std::vector<std::optional<int>> held = contest::SerialLedger(lines).numbers_of(entries);

  SentSerials out;
  const std::string file(contest::kSerialsFileName);
  if (lines.empty())
    out.warnings.push_back(file +
                           " holds no serial numbers (logger --serials keeps them): each "
                           "contact is numbered by its place in time");
  out.numbers.reserve(contacts.size());
  for (std::size_t i = 0; i < contacts.size(); ++i) {
    const ContactRef& c = contacts[i];
    // Entry numbers start at 1 and places in `held` at 0. With two entries in the first band,
    // `first_of_band` is {0, 2}, and entry 2 of the second band is at 2 + 2 - 1 = 3.
    if (const std::optional<int> number = held[first_of_band[c.band] + c.number - 1u]) {
      out.numbers.push_back(*number);
      continue;
    }
    out.numbers.push_back(static_cast<int32_t>(i) + 1);
    // With no stored lines, the one general warning above covers every contact.
    if (!lines.empty())
      out.warnings.push_back(entry_place(log.bands[c.band].entry(c.number)) +
                             ": no serial number in " + file + "; numbered " +
                             std::to_string(i + 1) + " by its place in time");
  }
  return out;
}

std::string sent_with_serial(std::string_view sent, int number) {
  char padded[16];
  // The width is a minimum: 7 gives "007" and 1234 stays whole.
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
