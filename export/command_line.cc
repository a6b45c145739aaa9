#include "export/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>

#include "console/ascii.h"
#include "console/disk.h"
#include "console/program_options.h"

namespace contest_export {
namespace {

constexpr const char* kProgram = "log_export";
constexpr int kMaxReports = 20;  // a file without its marker gives 2000 skipped

// The help around the options: what the program does, then its bands and
// exit statuses.
constexpr const char* kDescription =
    "Writes the log of a finished contest (HAMDES.DAT and the band log file of\n"
    "every band it lists) as a Cabrillo 3.0 or ADIF 3.1.4 file. The contest's\n"
    "files are only read, never changed.\n";

constexpr const char* kDetails =
    "The Cabrillo header tags are written as given, the values of the categories\n"
    "in capitals; the program names itself in CREATED-BY. A log without CONTEST\n"
    "or CATEGORY-OPERATOR is written with a warning, as a sponsor's robot needs\n"
    "both.\n"
    "\n"
    "Known bands: 160 80 75 40 30 20 17 15 12 10 6 2 222 432, with or without M\n"
    "(40M, 40 M), and 1.8 3.5 7 10.1 14 18 21 24 28 50 144 in MHz.\n"
    "Exit status: 0 done, 1 an error or a skipped entry, 2 a wrong command line.\n";

// One line per report on `err`, the first kMaxReports of them, then how
// many more entries were `what`.
void list_reports(std::ostream& err, const std::string& me, const std::vector<std::string>& reports,
                  std::string_view what) {
  for (std::size_t i = 0; i < reports.size(); ++i) {
    if (i == static_cast<std::size_t>(kMaxReports)) {
      err << me << ": " << reports.size() - i << " more entries " << what << "\n";
      return;
    }
    err << me << ": " << reports[i] << "\n";
  }
}

// The usage error for a value of `option` that holds a control character,
// empty for one without.
std::string control_error(const std::string& option, std::string_view value) {
  for (const char c : value)
    if (static_cast<unsigned char>(c) < 32 || c == 127)
      return "option '" + option + "': control characters are not allowed";
  return "";
}

// Words separated by single blanks, as they stand on a QSO line.
std::string single_blanks(std::string_view s) {
  std::string out;
  bool blank = false;
  for (const char c : s) {
    if (c == ' ' || c == '\t') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// HOURS: an optional sign, digits, an optional fraction that makes whole
// minutes (5.5, -3.75); at most 14 hours either way.
std::optional<int> offset_minutes(std::string_view s) {
  int sign = 1;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    if (s[0] == '-') sign = -1;
    s.remove_prefix(1);
  }
  std::string_view whole = s, fraction;
  if (const auto point = s.find('.'); point != std::string_view::npos) {
    whole = s.substr(0, point);
    fraction = s.substr(point + 1);
    if (!all_digits(fraction)) return std::nullopt;
  }
  if (!all_digits(whole) || whole.size() > 2) return std::nullopt;
  long minutes = std::stol(std::string(whole)) * 60;
  if (!fraction.empty()) {
    // Fraction of an hour in minutes, exact only for whole minutes.
    long numerator = 0, denominator = 1;
    for (const char c : fraction.substr(0, 6)) {
      numerator = numerator * 10 + (c - '0');
      denominator *= 10;
    }
    if (fraction.size() > 6 || (numerator * 60) % denominator != 0) return std::nullopt;
    minutes += numerator * 60 / denominator;
  }
  if (minutes > 14 * 60) return std::nullopt;
  return static_cast<int>(sign * minutes);
}

struct CommandLine {
  Options options;
  std::string dir = ".";
  std::string output;  // empty: standard output
  bool call_given = false;
};

// The check of an option's value; empty when it is taken.
using Take = std::function<std::string(const std::string& option, const std::string& value)>;

// A value without control characters, given to `keep`.
Take text(std::function<void(const std::string&)> keep) {
  return [keep](const std::string& option, const std::string& value) -> std::string {
    if (std::string error = control_error(option, value); !error.empty()) return error;
    keep(value);
    return "";
  };
}

// One word without blanks, given to `keep`.
Take word(std::function<void(const std::string&)> keep) {
  return [keep](const std::string& option, const std::string& value) -> std::string {
    if (std::string error = control_error(option, value); !error.empty()) return error;
    if (value.empty() || value.find(' ') != std::string::npos)
      return "option '" + option + "' needs one word without blanks";
    keep(value);
    return "";
  };
}

console::ProgramOption option(std::string name, char letter, std::string value, std::string help,
                              Take take) {
  const std::string shown = "--" + name;
  return {std::move(name), letter, std::move(value), std::move(help),
          [take = std::move(take), shown](const std::string& v) { return take(shown, v); }};
}

// `text` broken into help lines of at most `width` characters at blanks.
std::string wrapped(const std::string& text, std::size_t width) {
  std::string out, line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string next = text.substr(at, end - at);
    if (!line.empty() && line.size() + 1 + next.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + next;
    at = end + 1;
  }
  return out + line;
}

// An option for each Cabrillo header tag of the table.
void add_header_options(std::vector<console::ProgramOption>& options, Options& o) {
  constexpr std::size_t kHelpWidth = 54;  // the help column to the 80th
  for (const CabrilloTag& tag : cabrillo_tags()) {
    std::string help;
    if (tag.value == TagValue::kChoice) {
      help = wrapped(choice_list(tag), kHelpWidth);
      if (!tag.help.empty()) help += "\n" + std::string(tag.help);
    } else {
      help = tag.help;
    }
    const char* value = tag.value == TagValue::kNumber   ? "N"
                        : tag.value == TagValue::kChoice ? "X"
                        : tag.value == TagValue::kGrid   ? "GRID"
                        : tag.value == TagValue::kCalls  ? "CALLS"
                                                         : "TEXT";
    options.push_back(option(option_name(tag), 0, value, help,
                             [&tag, &o](const std::string& shown, const std::string& v) {
                               if (std::string error = control_error(shown, v); !error.empty())
                                 return error;
                               return take_header_value(tag, v, o.header);
                             }));
  }
}

// log_export's command line; each option's take() fills in `cl`.
console::ProgramDescription export_program(CommandLine& cl) {
  Options& o = cl.options;
  std::vector<console::ProgramOption> options = {
      option("format", 0, "cabrillo|adif", "the file to write (default cabrillo)",
             [&o](const std::string&, const std::string& v) -> std::string {
               if (v == "cabrillo") {
                 o.format = Format::kCabrillo;
               } else if (v == "adif") {
                 o.format = Format::kAdif;
               } else {
                 return "--format must be cabrillo or adif, not '" + v + "'";
               }
               return "";
             }),
      option("call", 0, "CALL", "the station's call sign (required for Cabrillo)",
             word([&cl](const std::string& v) {
               cl.options.call = console::ascii_upper(v);
               cl.call_given = true;
             })),
      option("contest", 0, "NAME", "the contest name, for example ARRL-FD",
             word([&o](const std::string& v) { o.contest = v; })),
      // The sent exchange is taken as it stands; the writer puts each
      // contact's serial number in place of a '#'.
      option("sent", 0, "EXCHANGE",
             "the sent exchange as it stands on each QSO line,\n"
             "for example \"2A NNJ\" (required for Cabrillo); a\n"
             "# in it is the serial number sent (001), as\n"
             "SERIALS.DAT holds it",
             text([&o](const std::string& v) { o.sent = console::ascii_upper(single_blanks(v)); })),
      option("rst-sent", 0, "RST",
             "the sent report (default 599 in CW, 59 in phone;\n"
             "not written for the Field Day exchange)",
             word([&o](const std::string& v) { o.rst_sent = console::ascii_upper(v); })),
      option("band-freq", 0, "BAND=KHZ",
             "the frequency of a band name this program does\n"
             "not know (may be given more than once)",
             [&o](const std::string&, const std::string& v) -> std::string {
               const auto eq = v.rfind('=');
               const std::string khz = eq == std::string::npos ? "" : v.substr(eq + 1);
               if (eq == std::string::npos || !all_digits(khz) || khz.size() > 9 ||
                   std::stol(khz) == 0)
                 return "--band-freq needs BAND=KHZ, for example 60=5357, not '" + v + "'";
               o.band_freqs.emplace_back(v.substr(0, eq), std::stol(khz));
               return "";
             }),
      option("utc-offset", 0, "HOURS",
             "the log was kept in local time, HOURS ahead of\n"
             "UTC (for example -5 or 5.5; default 0)",
             [&o](const std::string&, const std::string& v) -> std::string {
               const std::optional<int> minutes = offset_minutes(v);
               if (!minutes)
                 return "--utc-offset needs hours from -14 to 14 in whole minutes, not '" + v + "'";
               o.utc_offset_minutes = *minutes;
               return "";
             }),
      option("itu-zones", 0, "",
             "the log's world zones are ITU zones (ADIF ITUZ),\n"
             "not CQ zones (ADIF CQZ)",
             [&o](const std::string&, const std::string&) {
               o.zones = Zones::kItu;
               return std::string();
             }),
      option("skip-bad", 0, "",
             "leave out bad entries without failing: an\n"
             "unreadable date or time, a control character or\n"
             "a byte outside printable ASCII, and for Cabrillo\n"
             "a missing report, class or exchange",
             [&o](const std::string&, const std::string&) {
               o.skip_bad = true;
               return std::string();
             }),
      option("dir", 'd', "DIR", "the contest directory (default: the current one)",
             [&cl](const std::string& shown, const std::string& v) -> std::string {
               if (v.empty()) return "option '" + shown + "' needs a directory";
               cl.dir = v;
               return "";
             }),
      option("output", 'o', "FILE",
             "write FILE instead of standard output (- is\n"
             "standard output); a regular file is replaced\n"
             "whole, a FIFO or a device written into",
             [&cl](const std::string& shown, const std::string& v) -> std::string {
               if (v.empty()) return "option '" + shown + "' needs a file name";
               cl.output = v == "-" ? "" : v;  // the usual name of standard output
               return "";
             }),
  };
  add_header_options(options, o);
  console::ProgramDescription program{kProgram, kDescription, kDetails, std::move(options)};
  program.check = [&cl]() -> std::string {
    const Options& o = cl.options;
    if (o.format != Format::kCabrillo) return "";
    if (!cl.call_given) return "a Cabrillo log needs the station's call sign: give --call CALL";
    // Each QSO line carries the sent exchange; a log without it is no entry.
    if (o.sent.empty()) return "a Cabrillo log needs the sent exchange: give --sent EXCHANGE";
    return "";
  };
  return program;
}

std::string errno_text(int error) { return std::strerror(error); }

// True when `path` names one of the contest's own files in `dir`: the same
// file (by device and inode) or, for a file not there yet, the same name
// in the same directory.
bool is_contest_file(const std::string& path, const std::string& dir,
                     const std::vector<std::string>& names) {
  struct stat target {};
  const bool exists = ::stat(path.c_str(), &target) == 0;
  for (const std::string& name : names) {
    struct stat own {};
    if (exists && ::stat((dir + "/" + name).c_str(), &own) == 0 && own.st_dev == target.st_dev &&
        own.st_ino == target.st_ino)
      return true;
  }
  const auto slash = path.find_last_of('/');
  const std::string parent = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string base =
      console::ascii_upper(slash == std::string::npos ? path : path.substr(slash + 1));
  struct stat a {
  }, b{};
  if (::stat(parent.c_str(), &a) != 0 || ::stat(dir.c_str(), &b) != 0) return false;
  if (a.st_dev != b.st_dev || a.st_ino != b.st_ino) return false;
  for (const std::string& name : names)
    if (console::ascii_upper(name) == base) return true;
  return false;
}

}  // namespace

namespace {

// Writes all of `bytes` to `fd`; false with errno set on a failure.
bool write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Replaces the regular file `target` (or creates it) whole or not at all:
// a temporary file in the same directory, synced, then renamed over it. A
// file that is there keeps its permission bits, and one that the user may
// not write is refused as a shell redirection would refuse it; so is one
// with no write bit at all, which marks it read-only even for the superuser.
// `shown` is the name the messages give.
std::string replace_whole(const std::string& target, const std::string& shown,
                          const std::string& bytes, const struct stat* existing) {
  if (existing != nullptr && (existing->st_mode & 0222) == 0)
    return "cannot write " + shown + ": " + errno_text(EACCES);
  if (existing != nullptr && ::access(target.c_str(), W_OK) != 0)
    return "cannot write " + shown + ": " + errno_text(errno);
  std::string temp = target + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return "cannot create a file next to " + shown + ": " + errno_text(errno);
  const auto fail = [&](bool open) {
    const int error = errno;
    if (open) ::close(fd);
    ::unlink(temp.c_str());
    return "cannot write " + shown + ": " + errno_text(error);
  };
  // mkstemp makes the file private; give it the old file's mode or the
  // usual one.
  mode_t mode = existing != nullptr ? existing->st_mode & 0777 : 0;
  if (existing == nullptr) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0 || !write_all(fd, bytes) || ::fsync(fd) != 0) return fail(true);
  if (::close(fd) != 0) return fail(false);
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail(false);
  return "";
}

// Writes into what `path` opens, as a shell redirection does: a FIFO, a
// device or whatever a link leads to stays what it is.
std::string write_directly(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return "cannot write " + path + ": " + errno_text(errno);
  if (!write_all(fd, bytes)) {
    const int error = errno;
    ::close(fd);
    return "cannot write " + path + ": " + errno_text(error);
  }
  if (::close(fd) != 0) return "cannot write " + path + ": " + errno_text(errno);
  return "";
}

}  // namespace

std::string write_output_file(const std::string& path, const std::string& bytes) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return replace_whole(path, path, bytes, nullptr);
    return "cannot write " + path + ": " + errno_text(errno);
  }
  if (S_ISREG(st.st_mode)) return replace_whole(path, path, bytes, &st);
  if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    // The link stays; the file it leads to is replaced.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      const std::string target = real;
      std::free(real);
      return replace_whole(target, path, bytes, &st);
    }
  }
  return write_directly(path, bytes);
}

int run_log_export(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const Timestamp& now, const std::string& invoked_as) {
  CommandLine cl;
  const console::ProgramDescription program = export_program(cl);
  // The parser runs a program given no arguments without its check, but
  // log_export's default format needs options: no arguments reads as "--"
  // alone, which means the same.
  std::vector<std::string> words = {invoked_as};
  words.insert(words.end(), args.begin(), args.end());
  if (args.empty()) words.emplace_back("--");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  if (const auto status = console::read_command_line(static_cast<int>(words.size()), argv.data(),
                                                     program, out, err))
    return *status;
  const std::string me = console::invoked_name(invoked_as.c_str(), kProgram);

  struct stat dir_stat {};
  if (::stat(cl.dir.c_str(), &dir_stat) != 0 || !S_ISDIR(dir_stat.st_mode)) {
    err << me << ": " << cl.dir << ": not a directory\n";
    return kExitFailure;
  }
  console::PosixDisk disk(cl.dir);
  ExportResult result;
  try {
    result = export_contest(cl.options, disk, now);
  } catch (const ExportError& e) {
    err << me << ": " << e.what() << "\n";
    return kExitFailure;
  }

  list_reports(err, me, result.skipped, "skipped");
  // The file is whole with these: they do not change the exit status.
  list_reports(err, me, result.notes, "written at the band's frequency");

  if (cl.output.empty()) {
    out << result.text;
    out.flush();
    if (!out) {
      err << me << ": cannot write standard output\n";
      return kExitFailure;
    }
  } else {
    if (is_contest_file(cl.output, cl.dir, result.protected_files)) {
      err << me << ": " << cl.output << " is a file of the contest; choose another output file\n";
      return kExitFailure;
    }
    if (const std::string error = write_output_file(cl.output, result.text); !error.empty()) {
      err << me << ": " << error << "\n";
      return kExitFailure;
    }
  }
  // What the file lacks, once it is written.
  for (const std::string& warning : result.warnings) err << me << ": " << warning << "\n";
  if (!result.skipped.empty() && !cl.options.skip_bad) return kExitFailure;
  return kExitOk;
}

}  // namespace contest_export
