// Text and record files: file numbers 1-127, modes I, O, A and R, 128-byte
// block storage, line and value reads, record buffers with fields. Every
// failure raises the run-time error of the failure table.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/layout.h"

namespace console {

class Disk;

// The name a typed file name stands for in the contest directory, in upper
// case ("hm20.dat" -> "HM20.DAT"): up to 8 characters, then the point and
// the first 3 characters after it ("HM1.8.DAT" -> "HM1.8.D"); without a
// point, characters 9 to 11 are the extension. Characters after the third
// of the extension are dropped. A drive letter and colon are accepted and
// dropped. nullopt when the name cannot be used: nothing to name, more than
// 8 characters before the point, a point first, a character below 32, or
// anything that could reach outside the contest directory (a '/', a '\', a
// colon other than a drive letter's), anywhere in the typed text. A blank,
// a comma, a second point or any other character is a name like any other.
std::optional<std::string> dos_file_name(std::string_view typed);

// Opens the directory entry that the DOS name `dos_name` stands for,
// whatever the case of the entry: the name itself first, and only when it
// is missing the first entry equal to it but for case. Returns the
// descriptor or -errno (-ENOENT when there is no such entry); `entry`, when
// given, receives the entry's name.
int open_dos_file(Disk& disk, const std::string& dos_name, int flags, std::string* entry = nullptr);

// Removes the directory entry that the DOS name `dos_name` stands for, found
// as open_dos_file finds it. Returns 0 or -errno (-ENOENT when there is no
// such entry).
int remove_dos_file(Disk& disk, const std::string& dos_name);

// What ends a line for a line read: a carriage return (a line feed right
// after it goes with it), or that and also a line feed on its own (text
// saved by an editor that ends lines with LF alone).
enum class LineEnds { kCarriageReturn, kCarriageReturnOrLineFeed };

class Files {
 public:
  explicit Files(Disk& disk);
  ~Files();  // closes every file
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // Opens `name` under `number` in the mode given by the first letter of
  // `mode` (I, O, A or R, either case). Record files take `record_length`.
  void open(std::string_view mode, int number, std::string_view name, int record_length = 128);

  // How open_record_file treats a missing file and one that takes no writes.
  enum class RecordOpen {
    // As mode R: an existing file unchanged, or a new empty one; a file on
    // a medium that takes no writes is opened for reading, and its first
    // write reports the write protection.
    kOpenOrCreate,
    // An existing file that can be written: "File not found" when there is
    // none (nothing is created), "Disk Write Protect" when it cannot be
    // opened for writing or has no write permission at all (which holds
    // even for the superuser).
    kExistingWritable,
    // An existing file, for reading only: "File not found" when there is
    // none; a write reports the write protection.
    kExistingReadOnly,
  };
  // Opens `name` as a record file under `number`, as `how` says.
  void open_record_file(int number, std::string_view name, int record_length, RecordOpen how);
  // Closes a file; a text output file receives its end-of-file byte and its
  // last block. A number that is not open: nothing happens.
  void close(int number);
  void close_all();
  bool is_open(int number) const;
  // The disk the files are on, for a program that must remove a file it
  // could not write whole.
  Disk& disk() { return disk_; }

  // Text output: the target that print items are written to (unlimited
  // width; a line end is 13, 10). "Bad file mode" for a file not open for
  // text output or append.
  PrintTarget& output(int number);

  // Text input.
  std::string line_read(int number, LineEnds ends = LineEnds::kCarriageReturn);
  std::string read_text(int number);
  float read_real(int number);
  int16_t read_integer(int number);  // "Overflow" outside -32768..32767
  bool end_test(int number);         // always false for a record file
  // Text input: the content ends after the first `bytes` bytes of the file
  // at the latest (zero bytes count), for a reader that can use no more of
  // a file that may be huge.
  void end_content_at(int number, long long bytes);

  // Record files. Fields are numbered from 1 in the order defined.
  // "FIELD overflow" when the widths together exceed the record length.
  void define_fields(int number, const std::vector<int>& widths);
  // Left-justified: the first min(length, width) characters, then blanks.
  void assign_field(int number, int field, std::string_view text);
  std::string field(int number, int field) const;
  std::string record_buffer(int number) const;
  void read_record(int number, int record);
  void write_record(int number, int record);  // reaches the disk before it returns
  // The length of a record file in bytes, for a reader that must not take
  // the zero bytes past its end for records.
  long long record_file_size(int number);
  // Records `first` to `first` + `count` - 1 in one read, for a reader of
  // many records: the bytes the file holds of them, fewer (or none) where
  // it ends. The record buffer is left as it was.
  std::string read_records(int number, int first, int count);

 private:
  struct OpenFile;
  enum class DiskOp { kCreate, kOther };
  OpenFile& get(int number);
  const OpenFile& get(int number) const;
  void open_as(char letter, int number, std::string_view name, int record_length, RecordOpen how);
  OpenFile& record_file(int number);  // for record reads and writes
  OpenFile& fields_of(int number);    // for field definition and assignment
  const OpenFile& fields_of(int number) const;
  OpenFile& text_input(int number);  // for line and value reads
  // A disk call failed with -errno `rc`: the file is closed (keeping what
  // was written before) and the matching run-time error raised.
  [[noreturn]] void disk_failure(OpenFile& file, long rc, DiskOp op = DiskOp::kOther);

  Disk& disk_;
  std::map<int, std::unique_ptr<OpenFile>> open_;
  // Files closed by a disk failure, kept until the next open: the failure
  // may be raised from inside one of their own calls.
  std::vector<std::unique_ptr<OpenFile>> failed_;
};

}  // namespace console
