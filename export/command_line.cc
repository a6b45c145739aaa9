#include "export/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>

#include "console/ascii.h"
#include "console/disk.h"
#include "console/program_options.h"

namespace contest_export {
namespace {

constexpr const char* kProgram = "log_export";
constexpr int kMaxReports = 20;  // a file without its marker gives 2000 skipped

constexpr const char* kHelp =
    "Usage: log_export [OPTION]...\n"
    "Writes the log of a finished contest (HAMDES.DAT and the band log file of\n"
    "every band it lists) as a Cabrillo 3.0 or ADIF 3.1.4 file. The contest's\n"
    "files are only read, never changed.\n"
    "\n"
    "  --format cabrillo|adif   the file to write (default cabrillo)\n"
    "  --call CALL              the station's call sign (required for Cabrillo)\n"
    "  --contest NAME           the contest name, for example ARRL-FD\n"
    "  --sent EXCHANGE          the sent exchange as it stands on each QSO line,\n"
    "                           for example \"2A NNJ\" (required for Cabrillo)\n"
    "  --rst-sent RST           the sent report (default 599 in CW, 59 in phone;\n"
    "                           not written for the Field Day exchange)\n"
    "  --category-operator X, --category-power X, --category-station X,\n"
    "  --name X, --location X, --club X\n"
    "                           Cabrillo header tags\n"
    "  --soapbox TEXT           a SOAPBOX line (may be given more than once)\n"
    "  --band-freq BAND=KHZ     the frequency of a band name this program does\n"
    "                           not know (may be given more than once)\n"
    "  --utc-offset HOURS       the log was kept in local time, HOURS ahead of\n"
    "                           UTC (for example -5 or 5.5; default 0)\n"
    "  --itu-zones              the log's world zones are ITU zones (ADIF ITUZ),\n"
    "                           not CQ zones (ADIF CQZ)\n"
    "  --skip-bad               leave out bad entries without failing: an\n"
    "                           unreadable date or time, a control character or\n"
    "                           a byte outside printable ASCII, and for Cabrillo\n"
    "                           a missing report, class or exchange\n"
    "  -d, --dir DIR            the contest directory (default: the current one)\n"
    "  -o, --output FILE        write FILE instead of standard output (- is\n"
    "                           standard output); a regular file is replaced\n"
    "                           whole, a FIFO or a device written into\n"
    "  -h, --help               show this help and end\n"
    "      --version            show the version and end\n"
    "\n"
    "Known bands: 160 80 75 40 30 20 17 15 12 10 6 2 222 432, with or without M\n"
    "(40M, 40 M), and 1.8 3.5 7 10.1 14 18 21 24 28 50 144 in MHz.\n"
    "Exit status: 0 done, 1 an error or a skipped entry, 2 a wrong command line.\n";

// One line per report on `err`, the first kMaxReports of them, then how
// many more entries were `what`.
void list_reports(std::ostream& err, const std::vector<std::string>& reports,
                  std::string_view what) {
  for (std::size_t i = 0; i < reports.size(); ++i) {
    if (i == static_cast<std::size_t>(kMaxReports)) {
      err << kProgram << ": " << reports.size() - i << " more entries " << what << "\n";
      return;
    }
    err << kProgram << ": " << reports[i] << "\n";
  }
}

struct UsageError {
  std::string message;
};

bool has_control(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
  return false;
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
  bool help = false, version = false;
};

CommandLine parse(const std::vector<std::string>& args) {
  CommandLine cl;
  Options& o = cl.options;
  bool call_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> value;
    if (arg.rfind("--", 0) == 0 && arg.size() > 2) {
      if (const auto eq = arg.find('='); eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg.resize(eq);
      }
    } else if (arg == "-o" || arg == "-d" || arg == "-h") {
    } else if (arg.size() > 2 && (arg.rfind("-o", 0) == 0 || arg.rfind("-d", 0) == 0)) {
      value = arg.substr(2);
      arg.resize(2);
    } else if (arg == "--") {
      if (i + 1 < args.size()) throw UsageError{"unexpected argument '" + args[i + 1] + "'"};
      break;
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError{"unknown option '" + arg + "'"};
    } else {
      throw UsageError{"unexpected argument '" + arg + "'"};
    }

    const auto flag = [&]() {
      if (value) throw UsageError{"option '" + arg + "' takes no value"};
    };
    const auto take = [&]() -> std::string {
      if (!value) {
        if (i + 1 >= args.size()) throw UsageError{"option '" + arg + "' needs a value"};
        value = args[++i];
      }
      if (has_control(*value))
        throw UsageError{"option '" + arg + "': control characters are not allowed"};
      return *value;
    };
    const auto word = [&]() {
      std::string v = take();
      if (v.empty() || v.find(' ') != std::string::npos)
        throw UsageError{"option '" + arg + "' needs one word without blanks"};
      return v;
    };

    if (arg == "--help" || arg == "-h") {
      flag();
      cl.help = true;
    } else if (arg == "--version") {
      flag();
      cl.version = true;
    } else if (arg == "--skip-bad") {
      flag();
      o.skip_bad = true;
    } else if (arg == "--itu-zones") {
      flag();
      o.zones = Zones::kItu;
    } else if (arg == "--format") {
      const std::string v = take();
      if (v == "cabrillo") {
        o.format = Format::kCabrillo;
      } else if (v == "adif") {
        o.format = Format::kAdif;
      } else {
        throw UsageError{"--format must be cabrillo or adif, not '" + v + "'"};
      }
    } else if (arg == "--call") {
      o.call = console::ascii_upper(word());
      call_given = true;
    } else if (arg == "--contest") {
      o.contest = word();
    } else if (arg == "--sent") {
      o.sent = single_blanks(take());
    } else if (arg == "--rst-sent") {
      o.rst_sent = word();
    } else if (arg == "--category-operator") {
      o.category_operator = take();
    } else if (arg == "--category-power") {
      o.category_power = take();
    } else if (arg == "--category-station") {
      o.category_station = take();
    } else if (arg == "--name") {
      o.name = take();
    } else if (arg == "--location") {
      o.location = take();
    } else if (arg == "--club") {
      o.club = take();
    } else if (arg == "--soapbox") {
      o.soapbox.push_back(take());
    } else if (arg == "--band-freq") {
      const std::string v = take();
      const auto eq = v.rfind('=');
      const std::string khz = eq == std::string::npos ? "" : v.substr(eq + 1);
      if (eq == std::string::npos || !all_digits(khz) || khz.size() > 9 || std::stol(khz) == 0)
        throw UsageError{"--band-freq needs BAND=KHZ, for example 60=5357, not '" + v + "'"};
      o.band_freqs.emplace_back(v.substr(0, eq), std::stol(khz));
    } else if (arg == "--utc-offset") {
      const std::string v = take();
      const std::optional<int> minutes = offset_minutes(v);
      if (!minutes)
        throw UsageError{"--utc-offset needs hours from -14 to 14 in whole minutes, not '" + v +
                         "'"};
      o.utc_offset_minutes = *minutes;
    } else if (arg == "--dir" || arg == "-d") {
      cl.dir = take();
      if (cl.dir.empty()) throw UsageError{"option '" + arg + "' needs a directory"};
    } else if (arg == "--output" || arg == "-o") {
      cl.output = take();
      if (cl.output.empty()) throw UsageError{"option '" + arg + "' needs a file name"};
      if (cl.output == "-") cl.output.clear();  // the usual name of standard output
    } else {
      throw UsageError{"unknown option '" + arg + "'"};
    }
  }
  if (!cl.help && !cl.version && o.format == Format::kCabrillo) {
    if (!call_given)
      throw UsageError{"a Cabrillo log needs the station's call sign: give --call CALL"};
    // Each QSO line carries the sent exchange; a log without it is no entry.
    if (o.sent.empty())
      throw UsageError{"a Cabrillo log needs the sent exchange: give --sent EXCHANGE"};
  }
  return cl;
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
                   const Timestamp& now) {
  CommandLine cl;
  try {
    cl = parse(args);
  } catch (const UsageError& e) {
    err << kProgram << ": " << e.message << "\n"
        << "Try 'log_export --help' for more information.\n";
    return kExitUsage;
  }
  if (cl.help) {
    out << kHelp;
    return kExitOk;
  }
  if (cl.version) {
    out << console::version_text(kProgram);
    return kExitOk;
  }

  struct stat dir_stat {};
  if (::stat(cl.dir.c_str(), &dir_stat) != 0 || !S_ISDIR(dir_stat.st_mode)) {
    err << kProgram << ": " << cl.dir << ": not a directory\n";
    return kExitFailure;
  }
  console::PosixDisk disk(cl.dir);
  ExportResult result;
  try {
    result = export_contest(cl.options, disk, now);
  } catch (const ExportError& e) {
    err << kProgram << ": " << e.what() << "\n";
    return kExitFailure;
  }

  list_reports(err, result.skipped, "skipped");
  // The file is whole with these: they do not change the exit status.
  list_reports(err, result.notes, "written at the band's frequency");

  if (cl.output.empty()) {
    out << result.text;
    out.flush();
    if (!out) {
      err << kProgram << ": cannot write standard output\n";
      return kExitFailure;
    }
  } else {
    if (is_contest_file(cl.output, cl.dir, result.protected_files)) {
      err << kProgram << ": " << cl.output
          << " is a file of the contest; choose another output file\n";
      return kExitFailure;
    }
    if (const std::string error = write_output_file(cl.output, result.text); !error.empty()) {
      err << kProgram << ": " << error << "\n";
      return kExitFailure;
    }
  }
  if (!result.skipped.empty() && !cl.options.skip_bad) return kExitFailure;
  return kExitOk;
}

}  // namespace contest_export
