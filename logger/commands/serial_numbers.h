// The serial numbers of a serial-number contest logged with --serials: the
// contest's numbers file (SERIALS.DAT), the number row 3 shows for the
// contact being typed, and what the commit, the undo, the delete and the
// edit make of a contact's number. Each of them writes the band log file
// and the numbers file in the order that leaves, after a crash between
// the two, at worst a number held by no contact, never a contact without
// its number.
#pragma once

#include <optional>

#include "contest/band_log.h"
#include "contest/serial_numbers.h"

namespace console {
class Disk;
}

namespace logger {

class Band;
class LoggingScreen;

class SerialNumbers {
 public:
  // Numbers shared by every band of the contest, or with `per_band` one
  // sequence on each band.
  SerialNumbers(console::Disk& disk, bool per_band) : file_(disk, per_band) {}

  // Row 3 from column 31: "NR " and the number the next contact on the
  // band gets, as the file stands now (after the load, a commit, a delete
  // or an edit).
  void show_next(const Band& band, LoggingScreen& screen);
  // The number row 3 shows.
  int shown() const { return shown_; }

  // A call sign was typed: the first of a contact reads the number afresh
  // (another position may have given the one shown while this one stood
  // idle), and row 3 keeps it from then on until the contact is logged, so
  // that the number the operator sends is the one stored. After an undo
  // the number taken back stays for the contact logged again.
  void call_typed(const Band& band, LoggingScreen& screen);

  // The commit, before it writes `record` as the band's next entry: the
  // contact is given the number shown. When another position gave it
  // since, the contact gets the next free number instead and the message
  // row says so, so that the operator can tell the station the number
  // logged.
  void give(const Band& band, const contest::BandLogRecord& record, LoggingScreen& screen);

  // The number entry `n` of the band holds, as the file tells it; nothing
  // for an entry logged without one. Asked before the entry changes.
  std::optional<int> number_of(const Band& band, int n);

  // After the undo removed the band's newest entry, `record`, which held
  // `number`: the number is free again, and row 3 shows it, so that Enter
  // logs the contact again with the number its station received.
  void taken_back(const Band& band, int number, const contest::BandLogRecord& record,
                  LoggingScreen& screen);
  // After a delete removed `record`, which held `number`: the number stays
  // unused.
  void deleted(const Band& band, int number, const contest::BandLogRecord& record,
               LoggingScreen& screen);
  // Before an edit rewrites `before` as `after`: the number follows the
  // contact when its date, time or call changes. The line is on the disk
  // first, and a contact still as it was before the edit keeps the number
  // (SerialLedger::numbers_of), so a crash between the two loses none.
  void edit(const Band& band, int number, const contest::BandLogRecord& before,
            const contest::BandLogRecord& after);

 private:
  void show(int number, LoggingScreen& screen);

  contest::SerialNumbersFile file_;
  int shown_ = 0;
  bool kept_ = false;  // the contact being typed keeps the number shown
};

}  // namespace logger
