#include "logger/band/band.h"

#include <stdexcept>
#include <utility>

#include "console/files.h"
#include "contest/contest_file.h"
#include "contest/log_line.h"

namespace logger {
namespace {

// The re-open check reads the contest description file under its own
// number; it is closed again before the band log file opens.
constexpr int kIdentityFile = 2;

}  // namespace

Band::Band(console::Files& files) : files_(files), lock_(files.disk()) {}

void Band::clear() {
  held_.reset();
  log_.set_last(0);
  index_.clear();
  worked_.reset();
  lock_.release();
}

std::string_view Band::band_name() const { return contest::band_of_log_file_name(file_name_); }

BandLock::Result Band::take(std::string_view file_name, std::string_view contest_description,
                            BandLock* locked_ahead) {
  file_name_ = file_name;
  contest_description_ = contest_description;
  // Opened before the lock, so a missing file creates no lock file either.
  held_.reset();
  held_.emplace(files_, file_name_, contest::BandLogFile::Mode::kTake);
  if (locked_ahead != nullptr && locked_ahead->held()) {
    lock_.release();
    lock_.swap(*locked_ahead);
    return BandLock::Result::kTaken;
  }
  const BandLock::Result result = lock_.take(file_name_);
  if (result == BandLock::Result::kInUse) held_.reset();
  return result;
}

std::optional<contest::BandLogRecord> Band::load(bool suffix_first,
                                                 const NewMultiplier& new_multiplier) {
  suffix_first_ = suffix_first;
  std::optional<contest::BandLogRecord> last;
  if (!held_) throw std::logic_error("a load without a band taken");
  contest::BandLogFile file = std::move(*held_);
  held_.reset();
  file.read_entries([&](int r, const contest::BandLogRecord& record) {
    log_.set_line(r, contest::LogLine::of(record));
    log_.set_last(r);
    index_.insert(r, record.prefix, record.suffix, log_, suffix_first_);
    if (worked_.add(record.exchange, r)) new_multiplier(worked_.count());
    last = record;
  });
  return last;
}

int Band::entry_with_call_key(std::string_view prefix, std::string_view suffix) const {
  const SearchResult found = index_.search(prefix, suffix, log_, suffix_first_);
  return found.match == 0 ? 0 : index_.entry_at(found.match);
}

contest::BandLogFile Band::reopen() {
  if (contest::read_identity(files_, kIdentityFile) != contest_description_) {
    // Another contest in the directory: abandon the operation and start
    // over; nothing has been written.
    throw Restart{};
  }
  return contest::BandLogFile(files_, file_name_, contest::BandLogFile::Mode::kWrite);
}

void Band::reopen_for_commit() {
  held_.reset();
  held_.emplace(reopen());
}

contest::BandLogFile Band::file_for_commit() {
  if (!held_) throw std::logic_error("a commit without Enter");
  contest::BandLogFile file = std::move(*held_);
  held_.reset();
  return file;
}

Band::Appended Band::append(contest::BandLogFile file, const contest::BandLogRecord& record) {
  const int n = last() + 1;
  file.append(n, record);
  file.close();

  log_.set_line(n, contest::LogLine::of(record));
  log_.set_last(n);
  const contest::LogLine& line = log_.line(n);
  index_.insert(n, line.prefix(), line.suffix(), log_, suffix_first_);
  return {n, worked_.add(record.exchange, n)};
}

std::string Band::remove(contest::BandLogFile file, int n) {
  const int newest = last();
  if (n != newest) log_.set_line(n, log_.line(newest));

  const contest::BandLogRecord gone = file.remove(n, newest);
  file.close();

  index_.remove(n, newest);
  log_.set_last(newest - 1);
  return contest::call_display_form(gone.prefix, gone.suffix);
}

void Band::rewrite(contest::BandLogFile file, int n, const contest::BandLogRecord& record) {
  file.rewrite(n, record);
  file.close();

  // The log line as the record now holds it: always 40 characters.
  contest::LogLine line = contest::LogLine::of(record);
  if (line.call_key() == log_.line(n).call_key()) {
    log_.set_line(n, std::move(line));
    return;
  }
  // A changed call is filed again under its new key, so the index stays in
  // call-key order for later dupe checks.
  index_.remove(n, n);
  log_.set_line(n, std::move(line));
  const contest::LogLine& filed = log_.line(n);
  index_.insert(n, filed.prefix(), filed.suffix(), log_, suffix_first_);
}

}  // namespace logger
