// The serial number sent with each contact of a serial-number contest: the
// number the logger gave it (logger --serials), as SERIALS.DAT in the
// contest directory holds it, matched by band, date, time and call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/contacts.h"
#include "export/contest_log.h"

namespace console {
class Disk;
}

namespace contest_export {

// The serial numbers sent with `contacts` (those of make_contacts, in
// their order) and the warnings on them.
struct SentSerials {
  // One number a contact, beside its place in the order; empty: none.
  std::vector<int32_t> numbers;
  std::vector<std::string> warnings;
};

// The serial number of each contact in a contest whose exchange includes
// serial numbers, when SERIALS.DAT holds numbers or `wanted` (the sent
// exchange names the number). A contact the file holds no number for (one
// logged before the numbers were kept, or the file lost) is numbered by
// its place in time, with a warning. Nothing in another contest. A file
// that cannot be read: ExportError.
SentSerials sent_serials(const ContestLog& log, const std::vector<ContactRef>& contacts,
                         console::Disk& disk, bool wanted);

// The sent exchange with each '#' replaced by `number`, zero-padded to three
// digits as contesters send it ("599 #" and 1 give "599 001").
std::string sent_with_serial(std::string_view sent, int number);

}  // namespace contest_export
