// The serial number sent with each contact of a serial-number contest: the
// number the logger gave it (logger --serials), as SERIALS.DAT in the
// contest directory holds it, matched by band, date, time and call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "export/contacts.h"
#include "export/contest_log.h"

namespace console {
class Disk;
}

namespace contest_export {

// Sets each contact's `sent_serial` in a contest whose exchange includes
// serial numbers, when SERIALS.DAT holds numbers or `wanted` (the sent
// exchange names the number). A contact the file holds no number for (one
// logged before the numbers were kept, or the file lost) is numbered by
// its place in time, with a warning. Returns the warnings; nothing is done
// in another contest. A file that cannot be read: ExportError.
std::vector<std::string> set_sent_serials(const ContestLog& log, std::vector<Contact>& contacts,
                                          console::Disk& disk, bool wanted);

// The sent exchange with each '#' replaced by `number`, zero-padded to three
// digits as contesters send it ("599 #" and 1 give "599 001").
std::string sent_with_serial(std::string_view sent, int number);

}  // namespace contest_export
