#include "logger/band/band.h"

#include "console/files.h"
#include "contest/contest_file.h"
#include "contest/log_line.h"

namespace logger {
namespace {

// The band log file's number among the open files. The start-up reads the
// contest description file under the same number: the two are never open
// together.
constexpr int kBandLogFile = 1;
// The re-open check reads the contest description file under its own
// number, so it can never collide with the band log file.
constexpr int kIdentityFile = 2;

}  // namespace

Band::Band(console::Files& files) : files_(files), lock_(files.disk()) {}

void Band::clear() {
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
  // The text-input open fails with "File not found" and, unlike the record
  // open, creates nothing (no lock file either).
  files_.open("I", kBandLogFile, file_name_);
  files_.close(kBandLogFile);
  if (locked_ahead != nullptr && locked_ahead->held()) {
    lock_.release();
    lock_.swap(*locked_ahead);
    return BandLock::Result::kTaken;
  }
  return lock_.take(file_name_);
}

std::optional<contest::BandLogRecord> Band::load(bool suffix_first,
                                                 const NewMultiplier& new_multiplier) {
  suffix_first_ = suffix_first;
  std::optional<contest::BandLogRecord> last;
  contest::open_band_log(files_, kBandLogFile, file_name_);
  contest::read_entries(files_, kBandLogFile, [&](int r, const contest::BandLogRecord& record) {
    log_.set_line(r, contest::LogLine::of(record));
    log_.set_last(r);
    index_.insert(r, record.prefix, record.suffix, log_, suffix_first_);
    if (worked_.add(record.exchange, r)) new_multiplier(worked_.count());
    last = record;
  });
  files_.close(kBandLogFile);
  return last;
}

int Band::entry_with_call_key(std::string_view prefix, std::string_view suffix) const {
  const SearchResult found = index_.search(prefix, suffix, log_, suffix_first_);
  return found.match == 0 ? 0 : index_.entry_at(found.match);
}

void Band::reopen() {
  if (contest::read_identity(files_, kIdentityFile) != contest_description_) {
    // Another contest in the directory: abandon the operation and start
    // over; nothing has been written.
    throw Restart{};
  }
  contest::open_band_log(files_, kBandLogFile, file_name_);
}

void Band::close() { files_.close(kBandLogFile); }

contest::BandLogRecord Band::read(int n) { return contest::read_record(files_, kBandLogFile, n); }

Band::Appended Band::append(const contest::BandLogRecord& record) {
  const int n = last() + 1;
  // The new marker goes to disk before the entry that it follows: a crash
  // between the two writes leaves the old marker in record n, so the worst
  // case is this contact missing, never a log without its marker.
  contest::write_record(files_, kBandLogFile, n + 1, record.as_end_of_log_marker());
  contest::write_record(files_, kBandLogFile, n, record);
  close();

  log_.set_line(n, contest::LogLine::of(record));
  log_.set_last(n);
  const contest::LogLine& line = log_.line(n);
  index_.insert(n, line.prefix(), line.suffix(), log_, suffix_first_);
  return {n, worked_.add(record.exchange, n)};
}

std::string Band::remove(int n) {
  const int newest = last();
  if (n != newest) log_.set_line(n, log_.line(newest));

  const contest::BandLogRecord gone = read(n);
  const std::string removed = contest::call_display_form(gone.prefix, gone.suffix);

  // The newest entry takes number n first and the marker follows: a crash
  // between the two writes leaves the newest entry twice, never a loss.
  const contest::BandLogRecord moved = read(newest);
  contest::write_record(files_, kBandLogFile, n, moved);
  contest::write_record(files_, kBandLogFile, newest, moved.as_end_of_log_marker());
  close();

  index_.remove(n, newest);
  log_.set_last(newest - 1);
  return removed;
}

void Band::rewrite(int n, const contest::BandLogRecord& record) {
  contest::write_record(files_, kBandLogFile, n, record);
  close();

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
