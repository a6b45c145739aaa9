// SERIALS.DAT: the serial numbers given to the contacts of a contest whose
// exchange includes serial numbers, one contest-wide file beside the band
// log files. The band log record has no room for the number sent, so the
// numbers live here, each line tied to its contact by band, date, time and
// call, and log_export gives every contact the number that was shown for it.
//
// One line per event, appended and synced under the file's lock (the lock
// file SERIALS.LCK), so that several positions share one sequence:
//
//   columns  1-5   the number, right-aligned
//            7     G given to a contact at its commit, E moved to the
//                  contact an edit left, U taken back by an undo, D left
//                  unused by a delete
//            9-14  the band, as the log names it, padded with blanks
//            16-23 the contact's date, MM-DD-YY
//            25-29 its time, HH:MM
//            31-   its call, as log_export writes it
//
// each line ended by CR LF. A line that does not read as one (a power cut
// in the middle of an append) is passed over; the next append starts on a
// line of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace console {
class Disk;
}

namespace contest {

inline constexpr std::string_view kSerialsFileName = "SERIALS.DAT";
inline constexpr std::string_view kSerialsLockName = "SERIALS.LCK";
inline constexpr int kMaxSerialNumber = 99999;

// A contact as the numbers file names it.
struct SerialContact {
  std::string band;  // as the log names it (HAMDES.DAT's band list)
  std::string date;  // MM-DD-YY, as the band log record stores it
  std::string time;  // HH:MM
  std::string call;  // the call sign, capitals, no blanks

  // The contact of a band log record's fields: the band as the line's
  // column holds it, the date and time as the record's fields (cut or
  // padded to 8 and 5), the call of its prefix and suffix fields, blanks
  // removed, in capitals.
  static SerialContact of(std::string_view band, std::string_view prefix, std::string_view suffix,
                          std::string_view date, std::string_view time);
  friend bool operator==(const SerialContact&, const SerialContact&) = default;
};

struct SerialLine {
  enum class Kind : char { kGiven = 'G', kMoved = 'E', kTakenBack = 'U', kDeleted = 'D' };
  int number = 0;
  Kind kind = Kind::kGiven;
  SerialContact contact;

  // The line's text, CR LF included.
  std::string text() const;
  // The line a text (without its line end) stands for; nothing for one
  // that does not read as a line of the file.
  static std::optional<SerialLine> parse(std::string_view text);
  friend bool operator==(const SerialLine&, const SerialLine&) = default;
};

// The lines of a whole file, those that do not read as a line left out.
std::vector<SerialLine> parse_serial_lines(std::string_view file_bytes);

// What the lines say, after the last word of each number: which contact
// holds it (nothing for a number taken back or left unused by a delete).
class SerialLedger {
 public:
  explicit SerialLedger(const std::vector<SerialLine>& lines);

  // The number the next contact gets: one more than the highest number a
  // contact holds or a delete left unused (on `band` alone with
  // `per_band`), so a deleted contact's number is never given again, and
  // one taken back by an undo is given again when it was the last.
  int next(std::string_view band, bool per_band) const;

  // The numbers the contacts hold, in the order the file gave them
  // (several contacts alike in band, date, time and call take them in that
  // order). Each number once on its band, those taken back or left unused
  // left out.
  struct Held {
    int number;
    SerialContact contact;
    // Moved by an edit: the contact it held before the last edit.
    std::optional<SerialContact> before_edit;
  };
  const std::vector<Held>& held() const { return held_; }

  // The number each of `contacts` holds (those of a log, in log order),
  // nothing for one the file holds none for. Contacts alike in band, date,
  // time and call take the numbers held by such contacts in file order.
  // An edit's line goes to the disk before the edited record: a contact
  // still as it stood before its last edit (the edit cut off between the
  // two) keeps the number the edit moved, when no contact holds it as
  // edited.
  std::vector<std::optional<int>> numbers_of(const std::vector<SerialContact>& contacts) const;

 private:
  std::vector<Held> held_;
  // The numbers left unused by a delete, with their bands: never given
  // again.
  std::vector<Held> unused_;
};

// Takes SERIALS.LCK, waiting for a position that holds it (a position
// holds it only while it appends and syncs one line): the lock's
// descriptor; -EWOULDBLOCK when it was still held after ten seconds;
// another -errno when no lock can be had here (a file system without
// locks).
int wait_for_serials_lock(console::Disk& disk);

// The numbers file of a contest directory, read and appended by one
// position. Every append takes the lock, reads what other positions added,
// writes its line and syncs it before it returns. A disk failure ends the
// program with its run-time error report, as a band log write does.
class SerialNumbersFile {
 public:
  SerialNumbersFile(console::Disk& disk, bool per_band) : disk_(disk), per_band_(per_band) {}

  // The lines as the file holds them now (an empty list for no file).
  std::vector<SerialLine> read();
  // The number the next contact on `band` gets, as the file stands now.
  int next(std::string_view band);
  // Gives the next free number to `contact` and returns it.
  int give(const SerialContact& contact);
  // Gives `number`, the number shown for it, to `contact` and returns it;
  // when another contact holds it already (another position gave it since
  // it was shown), gives the next free number instead and returns that, so
  // no number is ever given twice.
  int give(const SerialContact& contact, int number);
  // An undo of `contact`, which holds `number`: the number is free again.
  // When no later one was given (on its band with per-band numbers) the
  // next contact anywhere gets it; otherwise only a position that gives it
  // itself (the one that took it back, logging the contact again).
  void take_back(int number, const SerialContact& contact);
  // A delete of `contact`, which holds `number`: the number stays unused.
  void leave_unused(int number, const SerialContact& contact);
  // An edit: `number` moves to the contact the edit left.
  void move(int number, const SerialContact& contact);

 private:
  // Runs `step` with the lock held and the file open for appending, after
  // reading the file whole into `lines`.
  template <typename Step>
  auto locked(Step step);
  void append_line(int fd, off_t size, bool ends_with_line_end, const SerialLine& line);

  console::Disk& disk_;
  bool per_band_;
};

}  // namespace contest
