#include "console/files.h"

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <exception>
#include <limits>

#include "console/ascii.h"
#include "console/disk.h"
#include "console/end_signal.h"
#include "console/errors.h"
#include "console/numbers.h"

namespace console {

namespace {

constexpr std::size_t kBlock = 128;  // files are written in whole blocks
constexpr uint8_t kEndOfFile = 26;
constexpr std::size_t kMaxChars = 255;  // longest line or value one read returns
constexpr int kMaxRecord = 32767;
constexpr std::size_t kReadChunk = 4096;
constexpr unsigned kWriteBits = 0222;  // of a file's permissions

// Characters a name cannot hold: control codes, and the path separators
// and the colon through which a name could reach outside the directory.
bool refused_in_name(uint8_t c) { return c < 32 || c == '/' || c == '\\' || c == ':'; }

}  // namespace

std::optional<std::string> dos_file_name(std::string_view typed) {
  std::string_view s = typed;
  if (s.size() >= 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0])) &&
      static_cast<uint8_t>(s[0]) < 128)
    s.remove_prefix(2);  // every drive is the contest directory
  if (s.empty() || s[0] == '.') return std::nullopt;
  // Every character counts, even those of the extension that are dropped:
  // nothing typed may point elsewhere.
  for (const char c : s)
    if (refused_in_name(static_cast<uint8_t>(c))) return std::nullopt;

  std::string_view base, extension;
  if (const auto point = s.find('.'); point != std::string_view::npos) {
    base = s.substr(0, point);
    extension = s.substr(point + 1);  // a second point is one of its characters
    if (base.size() > 8) return std::nullopt;
  } else {
    // Without a point, characters 9 to 11 are the extension.
    base = s.substr(0, std::min<std::size_t>(s.size(), 8));
    extension = s.size() > 8 ? s.substr(8) : std::string_view{};
  }
  extension = extension.substr(0, std::min<std::size_t>(extension.size(), 3));
  std::string name = ascii_upper(base);
  if (!extension.empty()) name += "." + ascii_upper(extension);
  return name;
}

namespace {

// Calls `call` with the directory entry that `dos_name` stands for: the name
// itself first (names are created in upper case, so it is nearly always
// there and the directory need not be listed), then, only when that is
// missing, the first entry equal to it but for case. -ENOENT when there is
// none; `entry` receives the name of the entry the result is for.
template <class Call>
long on_dos_entry(Disk& disk, const std::string& dos_name, std::string* entry, Call call) {
  long rc = call(dos_name);
  if (rc != -ENOENT) {
    if (entry != nullptr) *entry = dos_name;
    return rc;
  }
  for (const std::string& name : disk.list()) {
    if (name == dos_name || ascii_upper(name) != dos_name) continue;
    if (entry != nullptr) *entry = name;
    return call(name);
  }
  return -ENOENT;
}

}  // namespace

int open_dos_file(Disk& disk, const std::string& dos_name, int flags, std::string* entry) {
  return static_cast<int>(on_dos_entry(disk, dos_name, entry, [&](const std::string& name) {
    return static_cast<long>(disk.open(name, flags));
  }));
}

int remove_dos_file(Disk& disk, const std::string& dos_name) {
  return static_cast<int>(on_dos_entry(disk, dos_name, nullptr, [&](const std::string& name) {
    return static_cast<long>(disk.remove(name));
  }));
}

// One open file. It is its own print target when open for text output or
// append.
struct Files::OpenFile final : PrintTarget {
  OpenFile(Files& files, int number, char mode) : files(files), number(number), mode(mode) {}

  Files& files;
  const int number;
  const char mode;  // 'I', 'O', 'A' or 'R'
  std::string dos;  // the upper-case DOS name
  int fd = -1;
  bool read_only = false;  // a record file on a medium that takes no writes

  // Text output and append: the block being filled, where it goes, and the
  // block written before it (its bytes fill the end of the last block).
  std::string block;
  off_t block_offset = 0;
  std::string previous;
  int col = 0;

  // Text input: bytes read ahead, and the end of the content once seen.
  std::string ahead;
  std::size_t ahead_pos = 0;
  off_t next_offset = 0;
  bool ended = false;
  // The content ends here at the latest (end_content_at).
  off_t content_limit = std::numeric_limits<off_t>::max();

  // Record file.
  std::size_t length = 128;
  std::string buffer;
  std::vector<std::pair<std::size_t, std::size_t>> fields;  // offset, width

  bool text_output() const { return mode == 'O' || mode == 'A'; }

  // PrintTarget: unlimited width, the column counts printable characters
  // since the last carriage return, a line end is 13, 10.
  int line_width() const override { return 0; }
  int column() const override { return col; }
  void put(uint8_t c) override {
    block.push_back(static_cast<char>(c));
    if (c == 13)
      col = 0;
    else if (c >= 32)
      ++col;
    if (block.size() == kBlock) write_block();
  }
  void line_end() override {
    put(13);
    put(10);
  }

  void write_block() {
    const ssize_t rc = files.disk_.write_at(fd, block.data(), block.size(), block_offset);
    if (rc < 0) files.disk_failure(*this, rc);
    previous = std::move(block);
    block.clear();
    block_offset += static_cast<off_t>(kBlock);
  }

  // The end-of-file byte and the last block, whole, on the disk.
  void finish_text() {
    block.push_back(static_cast<char>(kEndOfFile));
    const std::size_t used = block.size();
    block.resize(kBlock, '\0');
    if (block_offset > 0 && previous.size() == kBlock)
      std::copy(previous.begin() + static_cast<std::ptrdiff_t>(used), previous.end(),
                block.begin() + static_cast<std::ptrdiff_t>(used));
    const ssize_t rc = files.disk_.write_at(fd, block.data(), block.size(), block_offset);
    if (rc < 0) files.disk_failure(*this, rc);
    if (const int s = files.disk_.sync(fd); s < 0) files.disk_failure(*this, s);
  }

  // The next content byte without taking it; -1 at the end of the content.
  // Zero bytes are skipped; a byte 26 or the physical end ends the content
  // for good.
  int peek() {
    while (!ended) {
      if (ahead_pos == ahead.size()) {
        // A file that never ends (a device) still ends the program on an
        // end signal.
        if (end_requested()) files.disk_failure(*this, -EINTR);
        if (next_offset >= content_limit) {
          ended = true;
          continue;
        }
        ahead.resize(static_cast<std::size_t>(
            std::min<off_t>(static_cast<off_t>(kReadChunk), content_limit - next_offset)));
        const ssize_t got = files.disk_.read_at(fd, ahead.data(), ahead.size(), next_offset);
        if (got < 0) files.disk_failure(*this, got);
        ahead.resize(static_cast<std::size_t>(got));
        ahead_pos = 0;
        next_offset += got;
        if (got == 0) ended = true;
        continue;
      }
      const auto c = static_cast<uint8_t>(ahead[ahead_pos]);
      if (c == kEndOfFile) {
        ended = true;
      } else if (c == 0) {
        ++ahead_pos;
      } else {
        return c;
      }
    }
    return -1;
  }
  void take() { ++ahead_pos; }

  // After a value: blanks, then one comma or a carriage return with the
  // line feed directly after it.
  void skip_separator() {
    while (peek() == ' ') take();
    if (peek() == ',') {
      take();
    } else if (peek() == 13) {
      take();
      if (peek() == 10) take();
    }
  }

  // The characters of a number: up to a blank, a comma or a carriage return.
  std::string number_chars() {
    if (peek() < 0) raise_error(Error::kInputPastEnd);
    while (peek() == ' ') take();
    std::string chars;
    for (int c = peek(); c >= 0 && c != ' ' && c != ',' && c != 13 && chars.size() < kMaxChars;
         c = peek()) {
      take();
      chars.push_back(static_cast<char>(c));
    }
    skip_separator();
    return chars;
  }
};

Files::Files(Disk& disk) : disk_(disk) {}

Files::~Files() {
  try {
    close_all();
  } catch (...) {
  }
}

Files::OpenFile& Files::get(int number) {
  const auto it = open_.find(number);
  if (it == open_.end()) raise_error(Error::kBadFileNumber);
  return *it->second;
}

const Files::OpenFile& Files::get(int number) const {
  const auto it = open_.find(number);
  if (it == open_.end()) raise_error(Error::kBadFileNumber);
  return *it->second;
}

Files::OpenFile& Files::record_file(int number) {
  const auto it = open_.find(number);
  if (it == open_.end() || it->second->mode != 'R') raise_error(Error::kBadFileMode);
  return *it->second;
}

Files::OpenFile& Files::fields_of(int number) {
  OpenFile& file = get(number);
  if (file.mode != 'R') raise_error(Error::kBadFileMode);
  return file;
}

const Files::OpenFile& Files::fields_of(int number) const {
  const OpenFile& file = get(number);
  if (file.mode != 'R') raise_error(Error::kBadFileMode);
  return file;
}

Files::OpenFile& Files::text_input(int number) {
  OpenFile& file = get(number);
  if (file.text_output()) raise_error(Error::kInputPastEnd);
  if (file.mode != 'I') raise_error(Error::kBadFileMode);
  return file;
}

void Files::disk_failure(OpenFile& file, long rc, DiskOp op) {
  if (file.fd >= 0) {
    disk_.close(file.fd);
    file.fd = -1;
  }
  if (const auto it = open_.find(file.number); it != open_.end() && it->second.get() == &file) {
    failed_.push_back(std::move(it->second));
    open_.erase(it);
  }
  raise_disk_failure(rc, op == DiskOp::kCreate);
}

void Files::open(std::string_view mode, int number, std::string_view name, int record_length) {
  const char letter = mode.empty() ? '\0' : ascii_upper(mode[0]);
  if (letter != 'I' && letter != 'O' && letter != 'A' && letter != 'R')
    raise_error(Error::kBadFileMode);
  open_as(letter, number, name, record_length, RecordOpen::kOpenOrCreate);
}

void Files::open_record_file(int number, std::string_view name, int record_length, RecordOpen how) {
  open_as('R', number, name, record_length, how);
}

void Files::open_as(char letter, int number, std::string_view name, int record_length,
                    RecordOpen how) {
  if (number < 1 || number > 127) raise_error(Error::kBadFileNumber);
  if (open_.count(number) != 0) raise_error(Error::kFileAlreadyOpen);
  const std::optional<std::string> dos = dos_file_name(name);
  if (!dos) raise_error(Error::kBadFileNumber);
  if (letter == 'R' && (record_length < 1 || record_length > kMaxRecord))
    raise_error(Error::kIllegalFunctionCall);
  if (letter == 'O' || letter == 'A')
    for (const auto& [n, other] : open_)
      if (other->dos == *dos) raise_error(Error::kFileAlreadyOpen);

  failed_.clear();
  auto file = std::make_unique<OpenFile>(*this, number, letter);
  OpenFile& f = *file;
  f.dos = *dos;
  const auto create = [&](int flags) {
    const int fd = disk_.open(*dos, flags | O_CREAT, 0644);
    if (fd < 0) disk_failure(f, fd, DiskOp::kCreate);
    f.fd = fd;
  };
  // The existing file of that name: true when it was opened, false when
  // there is none.
  std::string entry;
  const auto open_existing = [&](int flags) {
    const int fd = open_dos_file(disk_, *dos, flags, &entry);
    if (fd == -ENOENT) return false;
    if (fd < 0) disk_failure(f, fd);
    f.fd = fd;
    return true;
  };

  switch (letter) {
    case 'I':
      if (!open_existing(O_RDONLY)) raise_error(Error::kFileNotFound);
      break;
    case 'O':
      if (const int rc = remove_dos_file(disk_, *dos); rc < 0 && rc != -ENOENT) disk_failure(f, rc);
      create(O_RDWR | O_TRUNC);
      break;
    case 'A':
      if (!open_existing(O_RDWR)) {
        create(O_RDWR | O_TRUNC);
        break;
      }
      {
        // Writing goes on at the end of the content, inside its block.
        open_[number] = std::move(file);  // so a read failure closes it
        int col = 0;
        for (int c = f.peek(); c >= 0; c = f.peek()) {
          f.take();
          col = c == 13 ? 0 : col + (c >= 32 ? 1 : 0);
        }
        const off_t end = f.next_offset - static_cast<off_t>(f.ahead.size() - f.ahead_pos);
        f.block_offset = end - end % static_cast<off_t>(kBlock);
        const std::size_t kept = static_cast<std::size_t>(end - f.block_offset);
        f.block.resize(kept);
        if (const ssize_t got = disk_.read_at(f.fd, f.block.data(), kept, f.block_offset); got < 0)
          disk_failure(f, got);
        if (f.block_offset > 0) {
          f.previous.assign(kBlock, '\0');
          const ssize_t got = disk_.read_at(f.fd, f.previous.data(), kBlock,
                                            f.block_offset - static_cast<off_t>(kBlock));
          if (got < 0) disk_failure(f, got);
        }
        f.col = col;
        f.ahead.clear();
        f.ahead_pos = 0;
        return;
      }
    case 'R': {
      f.length = static_cast<std::size_t>(record_length);
      f.buffer.assign(f.length, '\0');
      const bool reads_only = how == RecordOpen::kExistingReadOnly;
      int fd = open_dos_file(disk_, *dos, reads_only ? O_RDONLY : O_RDWR, &entry);
      if (fd == -ENOENT) {
        if (how != RecordOpen::kOpenOrCreate) raise_error(Error::kFileNotFound);
        create(O_RDWR);
        break;
      }
      // A record file on a read-only medium can still be read; the first
      // write reports the write protection.
      if (how == RecordOpen::kOpenOrCreate && (fd == -EROFS || fd == -EACCES || fd == -EPERM)) {
        fd = disk_.open(entry, O_RDONLY);
        f.read_only = fd >= 0;
      }
      if (fd < 0) disk_failure(f, fd);
      f.fd = fd;
      f.read_only = f.read_only || reads_only;
      if (how == RecordOpen::kExistingWritable) {
        FileStatus status;
        if (const int rc = disk_.status(fd, status); rc < 0) disk_failure(f, rc);
        if ((status.permissions & kWriteBits) == 0) disk_failure(f, -EROFS);
      }
      break;
    }
  }
  open_[number] = std::move(file);
}

void Files::close(int number) {
  const auto it = open_.find(number);
  if (it == open_.end()) return;
  OpenFile& file = *it->second;
  if (file.text_output()) file.finish_text();  // a failure closes the file itself
  disk_.close(file.fd);
  open_.erase(number);
}

void Files::close_all() {
  // Every file is closed even when one of them fails; the first failure is
  // reported.
  std::exception_ptr first;
  while (!open_.empty()) {
    const int number = open_.begin()->first;
    try {
      close(number);
    } catch (...) {
      if (!first) first = std::current_exception();
      if (const auto it = open_.find(number); it != open_.end()) {
        if (it->second->fd >= 0) disk_.close(it->second->fd);
        open_.erase(it);
      }
    }
  }
  if (first) std::rethrow_exception(first);
}

bool Files::is_open(int number) const { return open_.count(number) != 0; }

PrintTarget& Files::output(int number) {
  OpenFile& file = get(number);
  if (!file.text_output()) raise_error(Error::kBadFileMode);
  return file;
}

std::string Files::line_read(int number, LineEnds ends) {
  OpenFile& f = text_input(number);
  if (f.peek() < 0) raise_error(Error::kInputPastEnd);
  std::string line;
  for (int c = f.peek(); c >= 0; c = f.peek()) {
    if (c == 13) {
      // The line end, even right after the 255th character.
      f.take();
      if (f.peek() == 10) f.take();
      break;
    }
    if (c == 10 && ends == LineEnds::kCarriageReturnOrLineFeed) {
      f.take();
      break;
    }
    if (line.size() == kMaxChars) break;  // the rest comes with the next read
    f.take();
    line.push_back(static_cast<char>(c));
    // A line feed not after a carriage return belongs to the line, and so
    // does a carriage return right after it.
    if (c == 10 && f.peek() == 13 && line.size() < kMaxChars) {
      f.take();
      line.push_back(13);
    }
  }
  return line;
}

std::string Files::read_text(int number) {
  OpenFile& f = text_input(number);
  if (f.peek() < 0) raise_error(Error::kInputPastEnd);
  while (f.peek() == ' ') f.take();
  std::string value;
  if (f.peek() == '"') {
    f.take();
    for (int c = f.peek(); c >= 0; c = f.peek()) {
      if (c == '"') {
        f.take();
        break;
      }
      if (value.size() == kMaxChars) break;
      f.take();
      value.push_back(static_cast<char>(c));
    }
  } else {
    for (int c = f.peek(); c >= 0 && c != ',' && c != 13 && value.size() < kMaxChars;
         c = f.peek()) {
      f.take();
      if (c != 10) value.push_back(static_cast<char>(c));
    }
    while (!value.empty() && value.back() == ' ') value.pop_back();
  }
  f.skip_separator();
  return value;
}

float Files::read_real(int number) {
  const std::string chars = text_input(number).number_chars();
  const NumberScan scan = scan_number(chars, 0, false);
  if (scan.overflow || std::fabs(scan.value) > FLT_MAX) raise_error(Error::kOverflow);
  return static_cast<float>(scan.value);
}

int16_t Files::read_integer(int number) {
  const std::string chars = text_input(number).number_chars();
  const NumberScan scan = scan_number(chars, 0, false);
  const std::optional<int16_t> value = scan.overflow ? std::nullopt : to_integer(scan.value);
  if (!value) raise_error(Error::kOverflow);
  return *value;
}

bool Files::end_test(int number) {
  OpenFile& f = get(number);
  if (f.text_output()) raise_error(Error::kBadFileMode);
  if (f.mode == 'R') return false;
  return f.peek() < 0;
}

void Files::define_fields(int number, const std::vector<int>& widths) {
  OpenFile& f = fields_of(number);
  std::vector<std::pair<std::size_t, std::size_t>> fields;
  std::size_t offset = 0;
  for (const int width : widths) {
    if (width < 0) raise_error(Error::kIllegalFunctionCall);
    fields.emplace_back(offset, static_cast<std::size_t>(width));
    offset += static_cast<std::size_t>(width);
    if (offset > f.length) raise_error(Error::kFieldOverflow);
  }
  f.fields = std::move(fields);
}

void Files::assign_field(int number, int field, std::string_view text) {
  OpenFile& f = fields_of(number);
  if (field < 1 || static_cast<std::size_t>(field) > f.fields.size())
    raise_error(Error::kIllegalFunctionCall);
  const auto [offset, width] = f.fields[static_cast<std::size_t>(field - 1)];
  const std::size_t n = std::min(text.size(), width);
  std::copy_n(text.begin(), n, f.buffer.begin() + static_cast<std::ptrdiff_t>(offset));
  std::fill_n(f.buffer.begin() + static_cast<std::ptrdiff_t>(offset + n), width - n, ' ');
}

std::string Files::field(int number, int field) const {
  const OpenFile& f = fields_of(number);
  if (field < 1 || static_cast<std::size_t>(field) > f.fields.size())
    raise_error(Error::kIllegalFunctionCall);
  const auto [offset, width] = f.fields[static_cast<std::size_t>(field - 1)];
  return f.buffer.substr(offset, width);
}

std::string Files::record_buffer(int number) const { return fields_of(number).buffer; }

namespace {

void check_record_number(int record) {
  if (record < 1) raise_error(Error::kBadRecordNumber);
  if (record > kMaxRecord) raise_error(Error::kIllegalFunctionCall);
}

}  // namespace

void Files::read_record(int number, int record) {
  OpenFile& f = record_file(number);
  check_record_number(record);
  std::string bytes(f.length, '\0');  // past the end: zero bytes
  const off_t offset = static_cast<off_t>(record - 1) * static_cast<off_t>(f.length);
  const ssize_t got = disk_.read_at(f.fd, bytes.data(), bytes.size(), offset);
  if (got < 0) disk_failure(f, got);
  std::fill(bytes.begin() + got, bytes.end(), '\0');
  f.buffer = std::move(bytes);
}

void Files::end_content_at(int number, long long bytes) {
  text_input(number).content_limit = static_cast<off_t>(std::max(0LL, bytes));
}

long long Files::record_file_size(int number) {
  OpenFile& f = record_file(number);
  const off_t size = disk_.size(f.fd);
  if (size < 0) disk_failure(f, size);
  return static_cast<long long>(size);
}

std::string Files::read_records(int number, int first, int count) {
  OpenFile& f = record_file(number);
  check_record_number(first);
  if (count < 0) raise_error(Error::kIllegalFunctionCall);
  if (count == 0) return {};
  check_record_number(first + count - 1);
  std::string bytes(static_cast<std::size_t>(count) * f.length, '\0');
  const off_t offset = static_cast<off_t>(first - 1) * static_cast<off_t>(f.length);
  const ssize_t got = disk_.read_at(f.fd, bytes.data(), bytes.size(), offset);
  if (got < 0) disk_failure(f, got);
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

void Files::write_record(int number, int record) {
  OpenFile& f = record_file(number);
  check_record_number(record);
  if (f.read_only) disk_failure(f, -EROFS);

  const off_t start = static_cast<off_t>(record - 1) * static_cast<off_t>(f.length);
  const off_t end = start + static_cast<off_t>(f.length);
  const off_t block_end = (end + kBlock - 1) / kBlock * kBlock;
  const off_t old_size = disk_.size(f.fd);
  if (old_size < 0) disk_failure(f, old_size);

  // The bytes about to be overwritten, to put back if the write fails half
  // way, so the file keeps what was written before.
  std::string old_bytes;
  if (old_size > start) {
    old_bytes.resize(static_cast<std::size_t>(std::min(old_size, end) - start));
    const ssize_t got = disk_.read_at(f.fd, old_bytes.data(), old_bytes.size(), start);
    if (got < 0) disk_failure(f, got);
    old_bytes.resize(static_cast<std::size_t>(got));
  }
  const auto undo_and_fail = [&](long rc) {
    if (!old_bytes.empty()) disk_.write_at(f.fd, old_bytes.data(), old_bytes.size(), start);
    if (disk_.size(f.fd) > old_size) disk_.truncate(f.fd, old_size);
    disk_.sync(f.fd);
    disk_failure(f, rc);
  };

  // A block that did not exist before is zero outside the records written.
  std::string bytes = f.buffer;
  if (old_size <= end) {
    bytes.append(static_cast<std::size_t>(block_end - end), '\0');
    if (const ssize_t rc = disk_.write_at(f.fd, bytes.data(), bytes.size(), start); rc < 0)
      undo_and_fail(rc);
  } else {
    if (const ssize_t rc = disk_.write_at(f.fd, bytes.data(), bytes.size(), start); rc < 0)
      undo_and_fail(rc);
    if (old_size < block_end) {
      const std::string zeros(static_cast<std::size_t>(block_end - old_size), '\0');
      if (const ssize_t rc = disk_.write_at(f.fd, zeros.data(), zeros.size(), old_size); rc < 0)
        undo_and_fail(rc);
    }
  }
  if (const int rc = disk_.sync(f.fd); rc < 0) disk_failure(f, rc);
}

}  // namespace console
