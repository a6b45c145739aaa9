#include "contest/serial_numbers.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <thread>
#include <unordered_map>
#include <utility>

#include "console/ascii.h"
#include "console/disk.h"

namespace contest {
namespace {

constexpr std::size_t kNumberWidth = 5, kBandWidth = 6;
constexpr std::size_t kKindColumn = 6, kBandColumn = 8, kDateColumn = 15, kTimeColumn = 24,
                      kCallColumn = 30;  // from 0
constexpr std::string_view kLineEnd = "\r\n";

std::string without_blanks(std::string_view s) {
  std::string out;
  for (const char c : s)
    if (c != ' ') out += console::ascii_upper(c);
  return out;
}

std::string trimmed_right(std::string_view s) {
  std::size_t end = s.size();
  while (end > 0 && s[end - 1] == ' ') --end;
  return std::string(s.substr(0, end));
}

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The date and time of a contact as its record holds them: MM-DD-YY and
// HH:MM as the logger stamps them, though a manual time may be blank or
// anything four digits and a colon make, and an edit may leave any text.
// Only a control character (the end-of-file byte, a line cut) is none.
bool printable(std::string_view s) {
  return std::none_of(s.begin(), s.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}
bool holds_a_contact(const SerialLine& line) {
  return line.kind == SerialLine::Kind::kGiven || line.kind == SerialLine::Kind::kMoved;
}

}  // namespace

SerialContact SerialContact::of(std::string_view band, std::string_view prefix,
                                std::string_view suffix, std::string_view date,
                                std::string_view time) {
  // Cut or padded to the line's columns, as the band log record holds the
  // date and time.
  const auto fitted = [](std::string_view s, std::size_t width) {
    std::string out(s.substr(0, width));
    out.resize(width, ' ');
    return out;
  };
  return {trimmed_right(band.substr(0, kBandWidth)), fitted(date, 8), fitted(time, 5),
          without_blanks(std::string(prefix) + std::string(suffix))};
}

std::string SerialLine::text() const {
  std::string number_text = std::to_string(number);
  std::string out(kNumberWidth - std::min(kNumberWidth, number_text.size()), ' ');
  out += number_text;
  out += ' ';
  out += static_cast<char>(kind);
  out += ' ';
  std::string band = contact.band.substr(0, kBandWidth);
  band.resize(kBandWidth, ' ');
  out += band + ' ' + contact.date + ' ' + contact.time + ' ' + contact.call;
  return out += kLineEnd;
}

std::optional<SerialLine> SerialLine::parse(std::string_view text) {
  if (text.ends_with('\r')) text.remove_suffix(1);
  if (text.size() <= kCallColumn) return std::nullopt;
  std::string_view number = text.substr(0, kNumberWidth);
  while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
  if (!all_digits(number) || text[kNumberWidth] != ' ' || text[kKindColumn + 1] != ' ' ||
      text[kDateColumn - 1] != ' ' || text[kTimeColumn - 1] != ' ' || text[kCallColumn - 1] != ' ')
    return std::nullopt;
  SerialLine line;
  line.number = std::stoi(std::string(number));
  const char kind = text[kKindColumn];
  if (kind != 'G' && kind != 'E' && kind != 'U' && kind != 'D') return std::nullopt;
  line.kind = static_cast<Kind>(kind);
  line.contact.band = trimmed_right(text.substr(kBandColumn, kBandWidth));
  line.contact.date = std::string(text.substr(kDateColumn, 8));
  line.contact.time = std::string(text.substr(kTimeColumn, 5));
  line.contact.call = without_blanks(text.substr(kCallColumn));
  if (line.number < 1 || line.contact.band.empty() || !printable(line.contact.date) ||
      !printable(line.contact.time) || line.contact.call.empty() || !printable(line.contact.call))
    return std::nullopt;
  return line;
}

std::vector<SerialLine> parse_serial_lines(std::string_view bytes) {
  std::vector<SerialLine> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    // A last line without its line end was cut short by a power cut.
    if (end == std::string_view::npos) break;
    if (std::optional<SerialLine> line = SerialLine::parse(bytes.substr(0, end)))
      lines.push_back(*line);
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

SerialLedger::SerialLedger(const std::vector<SerialLine>& lines) {
  // The last line of a number says who holds it; a number keeps the place
  // of its first line, the order in which the numbers were given. With
  // per-band numbers the same number is given on each band, so a number is
  // known by its band too (an edit never moves a contact to another band).
  struct Entry {
    int number;
    const SerialLine* last;
    const SerialLine* before;  // the line before the last
  };
  std::vector<Entry> entries;
  std::map<std::pair<int, std::string_view>, std::size_t> place;  // of each number on its band
  for (const SerialLine& line : lines) {
    const auto [it, first] = place.try_emplace({line.number, line.contact.band}, entries.size());
    if (first) {
      entries.push_back({line.number, &line, nullptr});
    } else {
      entries[it->second].before = entries[it->second].last;
      entries[it->second].last = &line;
    }
  }
  for (const Entry& e : entries) {
    if (holds_a_contact(*e.last)) {
      Held h{e.number, e.last->contact, std::nullopt};
      if (e.last->kind == SerialLine::Kind::kMoved && e.before != nullptr &&
          holds_a_contact(*e.before))
        h.before_edit = e.before->contact;
      held_.push_back(std::move(h));
    } else if (e.last->kind == SerialLine::Kind::kDeleted) {
      unused_.push_back({e.number, e.last->contact, std::nullopt});
    }
  }
}

int SerialLedger::next(std::string_view band, bool per_band) const {
  int highest = 0;
  for (const std::vector<Held>* list : {&held_, &unused_})
    for (const Held& h : *list)
      if (!per_band || h.contact.band == band) highest = std::max(highest, h.number);
  return highest + 1;
}

std::vector<std::optional<int>> SerialLedger::numbers_of(
    const std::vector<SerialContact>& contacts) const {
  const auto key_of = [](const SerialContact& c) {
    return c.band + '\n' + c.date + '\n' + c.time + '\n' + c.call;
  };
  // The places in held_ of each contact's numbers, the first in file order
  // last, so that each claim takes the last.
  std::unordered_map<std::string, std::vector<std::size_t>> unclaimed;
  for (std::size_t i = held_.size(); i-- > 0;) unclaimed[key_of(held_[i].contact)].push_back(i);
  std::vector<bool> claimed(held_.size(), false);
  std::vector<std::optional<int>> numbers(contacts.size());
  for (std::size_t c = 0; c < contacts.size(); ++c) {
    const auto it = unclaimed.find(key_of(contacts[c]));
    if (it == unclaimed.end() || it->second.empty()) continue;
    claimed[it->second.back()] = true;
    numbers[c] = held_[it->second.back()].number;
    it->second.pop_back();
  }
  for (std::size_t c = 0; c < contacts.size(); ++c) {
    if (numbers[c]) continue;
    for (std::size_t i = 0; i < held_.size(); ++i) {
      if (claimed[i] || !held_[i].before_edit || !(*held_[i].before_edit == contacts[c])) continue;
      claimed[i] = true;
      numbers[c] = held_[i].number;
      break;
    }
  }
  return numbers;
}

int wait_for_serials_lock(console::Disk& disk) {
  int lock = -EWOULDBLOCK;
  for (int tries = 0; tries < 2000 && lock == -EWOULDBLOCK; ++tries) {
    lock = disk.lock(std::string(kSerialsLockName));
    if (lock == -EWOULDBLOCK) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return lock;
}

template <typename Step>
auto SerialNumbersFile::locked(Step step) {
  // Another position holds the lock only while it appends and syncs one
  // line; a lock that cannot be had at all (a file system without locks)
  // leaves the numbers to this position alone, as an unlocked band does.
  const console::ScopedFd lock(disk_, wait_for_serials_lock(disk_));
  if (lock.get() == -EWOULDBLOCK) console::raise_disk_failure(lock.get());

  // O_NONBLOCK: a FIFO put in the file's place is refused, not waited for.
  const int fd =
      disk_.open(std::string(kSerialsFileName), O_RDWR | O_CREAT | O_APPEND | O_NONBLOCK, 0644);
  if (fd < 0) console::raise_disk_failure(fd, true);
  const console::ScopedFd close(disk_, fd);
  console::FileStatus status;
  if (const int rc = disk_.status(fd, status); rc < 0) console::raise_disk_failure(rc);
  if (!status.regular) console::raise_disk_failure(-EINVAL);
  const off_t size = disk_.size(fd);
  if (size < 0) console::raise_disk_failure(size);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (size > 0) {
    const ssize_t got = disk_.read_at(fd, bytes.data(), bytes.size(), 0);
    if (got < 0) console::raise_disk_failure(got);
    bytes.resize(static_cast<std::size_t>(got));
  }
  const std::vector<SerialLine> lines = parse_serial_lines(bytes);
  const bool ends_with_line_end = bytes.empty() || bytes.back() == '\n';
  return step(lines,
              [&](const SerialLine& line) { append_line(fd, size, ends_with_line_end, line); });
}

void SerialNumbersFile::append_line(int fd, off_t size, bool ends_with_line_end,
                                    const SerialLine& line) {
  // A line cut short by a power cut is closed first, so the new line reads
  // as one.
  const std::string text = (ends_with_line_end ? "" : std::string(kLineEnd)) + line.text();
  const ssize_t written = disk_.append(fd, text.data(), text.size());
  if (written < 0) {
    disk_.truncate(fd, size);
    console::raise_disk_failure(written);
  }
  if (const int rc = disk_.sync(fd); rc < 0) console::raise_disk_failure(rc);
}

std::vector<SerialLine> SerialNumbersFile::read() {
  const int fd = disk_.open(std::string(kSerialsFileName), O_RDONLY | O_NONBLOCK);
  if (fd == -ENOENT) return {};
  if (fd < 0) console::raise_disk_failure(fd);
  console::FileStatus status;
  const int rc = disk_.status(fd, status);
  const off_t size = rc < 0 || !status.regular ? -EINVAL : disk_.size(fd);
  std::string bytes(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  const ssize_t got = size > 0 ? disk_.read_at(fd, bytes.data(), bytes.size(), 0) : size;
  disk_.close(fd);
  if (got < 0) console::raise_disk_failure(got);
  bytes.resize(static_cast<std::size_t>(got));
  return parse_serial_lines(bytes);
}

int SerialNumbersFile::next(std::string_view band) {
  return SerialLedger(read()).next(band, per_band_);
}

int SerialNumbersFile::give(const SerialContact& contact) {
  return locked([&](const std::vector<SerialLine>& lines, auto append) {
    const int number = SerialLedger(lines).next(contact.band, per_band_);
    append(SerialLine{number, SerialLine::Kind::kGiven, contact});
    return number;
  });
}

int SerialNumbersFile::give(const SerialContact& contact, int number) {
  return locked([&](const std::vector<SerialLine>& lines, auto append) {
    const SerialLedger ledger(lines);
    const std::vector<SerialLedger::Held>& held = ledger.held();
    const bool free = std::none_of(held.begin(), held.end(), [&](const SerialLedger::Held& h) {
      return h.number == number && (!per_band_ || h.contact.band == contact.band);
    });
    const int given = free ? number : ledger.next(contact.band, per_band_);
    append(SerialLine{given, SerialLine::Kind::kGiven, contact});
    return given;
  });
}

void SerialNumbersFile::take_back(int number, const SerialContact& contact) {
  locked([&](const std::vector<SerialLine>&, auto append) {
    append(SerialLine{number, SerialLine::Kind::kTakenBack, contact});
    return 0;
  });
}

void SerialNumbersFile::leave_unused(int number, const SerialContact& contact) {
  locked([&](const std::vector<SerialLine>&, auto append) {
    append(SerialLine{number, SerialLine::Kind::kDeleted, contact});
    return 0;
  });
}

void SerialNumbersFile::move(int number, const SerialContact& contact) {
  locked([&](const std::vector<SerialLine>&, auto append) {
    append(SerialLine{number, SerialLine::Kind::kMoved, contact});
    return 0;
  });
}

}  // namespace contest
