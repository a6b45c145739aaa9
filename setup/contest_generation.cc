#include "setup/contest_generation.h"

#include <fcntl.h>
#include <sys/types.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/ascii.h"
#include "console/console.h"
#include "console/disk.h"
#include "console/end_signal.h"
#include "console/file_copy.h"
#include "console/files.h"
#include "contest/contest_file.h"
#include "contest/serial_numbers.h"
#include "setup/band_locks.h"
#include "setup/refusal.h"

namespace setup {
namespace {

constexpr std::string_view kGenerationStem = "SETUP.";
constexpr int kLastGeneration = 999;
// No file these programs write comes near 1 MiB; a larger one is no file of
// a contest, and copying it (a sparse file of gigabytes) would hold setup up.
constexpr off_t kLargestKept = 16 * 1024 * 1024;
constexpr std::size_t kChunk = 64 * 1024;

bool ends_with(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The bands of HAMDES.DAT, when it is a regular file that reads whole.
std::vector<std::string> contest_file_bands(console::Console& c) {
  {
    const console::ExistingFile file(c.disk, std::string(contest::kContestFileName));
    if (!file.regular()) return {};
  }
  try {
    return contest::read_whole(c.files).bands;
  } catch (const console::ProgramEnd& end) {
    if (end.kind != console::ProgramEnd::Kind::kError) throw;
    c.files.close_all();
    return {};
  }
}

// The number of the next generation: one after the highest SETUP.nnn there.
int next_generation(console::Disk& disk) {
  int highest = 0;
  for (const std::string& entry : disk.list()) {
    const std::string name = console::ascii_upper(entry);
    if (name.size() != kGenerationStem.size() + 3 || name.rfind(kGenerationStem, 0) != 0) continue;
    const std::string number = name.substr(kGenerationStem.size());
    if (!std::all_of(number.begin(), number.end(),
                     [](char d) { return std::isdigit(static_cast<unsigned char>(d)); }))
      continue;
    highest = std::max(highest, std::stoi(number));
  }
  return highest + 1;
}

std::string generation_name(int number) {
  std::string digits = std::to_string(number);
  return std::string(kGenerationStem) +
         std::string(3 - std::min<std::size_t>(3, digits.size()), '0') + digits;
}

// A file of the contest to keep, open from its check to its copy.
struct KeptFile {
  std::string shown;  // its name in a refusal
  std::unique_ptr<console::ExistingFile> file;
};

// The generation folder while it is being made: unless it is finished, it
// goes again with the copies made in it, and the contest directory is as
// it was.
class UnfinishedFolder {
 public:
  UnfinishedFolder(console::Disk& disk, std::string name) : disk_(disk), name_(std::move(name)) {
    const int rc = disk_.make_directory(name_);
    // One left by a run that was cut off holds only copies: it is used again.
    if (rc < 0 && rc != -EEXIST) console::raise_disk_failure(rc, true);
  }
  ~UnfinishedFolder() {
    if (finished_) return;
    for (const std::string& copy : copies_) disk_.remove_in(name_, copy);
    disk_.remove_directory(name_);
  }
  UnfinishedFolder(const UnfinishedFolder&) = delete;
  UnfinishedFolder& operator=(const UnfinishedFolder&) = delete;

  // Copies the whole file under its own name and puts the copy on the disk.
  void copy(const console::ExistingFile& from) {
    const int to = disk_.open_in(name_, from.entry(), O_WRONLY | O_CREAT | O_TRUNC,
                                 (from.permissions() & 0777) | 0600);
    if (to < 0) console::raise_disk_failure(to, true);
    copies_.push_back(from.entry());
    const auto fail = [&](long rc) {
      disk_.close(to);
      console::raise_disk_failure(rc);
    };
    std::string bytes(kChunk, '\0');
    for (off_t offset = 0;;) {
      if (console::end_requested()) fail(-EINTR);
      const ssize_t got = disk_.read_at(from.fd(), bytes.data(), bytes.size(), offset);
      if (got < 0) fail(got);
      if (got == 0) break;
      if (const ssize_t put =
              disk_.write_at(to, bytes.data(), static_cast<std::size_t>(got), offset);
          put < 0)
        fail(put);
      offset += got;
    }
    if (const int rc = disk_.sync(to); rc < 0) fail(rc);
    if (const int rc = disk_.close(to); rc < 0) console::raise_disk_failure(rc);
  }

  // Gives the folder its name once its entries are on the disk, and puts
  // that name on the disk too.
  void finish(const std::string& name) {
    if (const int rc = disk_.sync_directory(name_); rc < 0) console::raise_disk_failure(rc);
    if (const int rc = disk_.rename(name_, name); rc < 0) console::raise_disk_failure(rc);
    finished_ = true;
    if (const int rc = disk_.sync_directory(""); rc < 0) console::raise_disk_failure(rc);
  }

 private:
  console::Disk& disk_;
  std::string name_;
  std::vector<std::string> copies_;
  bool finished_ = false;
};

// The lock of SERIALS.DAT, held while setup keeps and removes the file. A
// position holds it only while it appends one line, so it is waited for
// as long as a position waits for it; a lock that cannot be had at all
// (a file system without locks) leaves setup to go on, as an unlocked band
// does.
class SerialsLock {
 public:
  explicit SerialsLock(console::Disk& disk) : lock_(disk, contest::wait_for_serials_lock(disk)) {
    if (lock_.get() == -EWOULDBLOCK)
      refuse(std::string(contest::kSerialsFileName) + std::string(kBandInUseMessage));
  }

 private:
  console::ScopedFd lock_;
};

}  // namespace

std::vector<std::string> contest_band_files(console::Console& c) {
  std::vector<std::string> files;
  std::set<std::string> seen;  // DOS names
  const auto add = [&](const std::string& shown) {
    const std::optional<std::string> dos = console::dos_file_name(shown);
    if (dos && seen.insert(*dos).second) files.push_back(shown);
  };
  for (const std::string& band : contest_file_bands(c)) add(contest::band_log_file_name(band));
  for (const std::string& entry : c.disk.list()) {
    const std::string name = console::ascii_upper(entry);
    if (name.rfind("HM", 0) == 0 && ends_with(name, ".DAT") &&
        console::dos_file_name(entry) == name)
      add(name);
  }
  return files;
}

std::string keep_generation(console::Disk& disk, const std::vector<std::string>& band_files) {
  std::vector<std::string> names{std::string(contest::kContestFileName)};
  names.insert(names.end(), band_files.begin(), band_files.end());
  names.emplace_back(contest::kSerialsFileName);

  std::optional<SerialsLock> serials_lock;
  if (console::ExistingFile(disk, std::string(contest::kSerialsFileName)).exists())
    serials_lock.emplace(disk);

  // Every file is checked before anything changes.
  std::vector<KeptFile> kept;
  for (const std::string& shown : names) {
    const std::optional<std::string> dos = console::dos_file_name(shown);
    if (!dos) continue;
    auto file = std::make_unique<console::ExistingFile>(disk, *dos);
    if (!file->exists()) continue;
    if (!file->regular()) {
      if (shown == contest::kContestFileName) continue;
      refuse_with_report(shown + " IS NOT A REGULAR FILE");
    }
    const off_t size = disk.size(file->fd());
    if (size < 0) console::raise_disk_failure(size);
    if (size > kLargestKept) refuse_with_report(shown + " IS LARGER THAN 16 MIB");
    kept.push_back({shown, std::move(file)});
  }
  if (kept.empty()) return "";
  const int number = next_generation(disk);
  if (number > kLastGeneration)
    refuse_with_report("NO GENERATION FOLDER IS LEFT AFTER " + generation_name(kLastGeneration));

  const std::string name = generation_name(number);
  {
    UnfinishedFolder folder(disk, name + "~");
    for (const KeptFile& k : kept) folder.copy(*k.file);
    folder.finish(name);
  }
  for (const KeptFile& k : kept)
    if (k.shown == contest::kSerialsFileName) {
      if (const int rc = disk.remove(k.file->entry()); rc < 0 && rc != -ENOENT)
        console::raise_disk_failure(rc);
    }
  return name;
}

}  // namespace setup
