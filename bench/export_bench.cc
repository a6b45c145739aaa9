// log_export on a full contest, timed as a whole program: 20 bands of 2000
// entries (40,000 contacts) written as a Cabrillo file, beside an awk
// script that reformats the same records into QSO lines band by band (no
// sort, no checks) as the floor, in turns within one run. Each figure is
// the CPU time (user and system) and the peak memory of the finished
// process from wait4; memory per contact is the peak on the full contest
// less the peak on the same contest with empty bands, over 40,000. With
// strace installed it also counts the reads of the band log files.
//
//   export_bench [-n RUNS] [OTHER_LOG_EXPORT ...]
//
// measures build/bin/log_export and then each other build named (the
// tree before a change, say) in the same turns.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"

namespace {

using contest::testing::Record;

const std::vector<std::string> kBands = {"160", "80", "75", "40", "30", "20",  "17",
                                         "15",  "12", "10", "6",  "2",  "222", "432",
                                         "7",   "14", "18", "21", "24", "28"};
constexpr int kPerBand = 2000;

// A contest of 20 bands in a section contest; with `full`, 2000 entries a
// band spread over 48 hours, the bands' entries interleaved in time.
void make_contest(console::testing::TempDir& dir, bool full) {
  dir.write("HAMDES.DAT",
            contest::testing::ContestFile{.dupe_sheet_kind = 0, .exchange_code = 1, .bands = kBands}
                .bytes());
  const char* sections[] = {"CT", "EMA", "NNJ", "ONE", "WWA", "STX"};
  for (std::size_t b = 0; b < kBands.size(); ++b) {
    std::vector<Record> entries;
    for (int n = 0; full && n < kPerBand; ++n) {
      const int k = n * static_cast<int>(kBands.size()) + static_cast<int>(b);
      const int minute = k * 48 * 60 / (kPerBand * static_cast<int>(kBands.size()));
      char date[32], time[32];
      std::snprintf(date, sizeof date, "01-%02d-85", 15 + minute / 1440);
      std::snprintf(time, sizeof time, "%02d:%02d", minute % 1440 / 60, minute % 60);
      std::string suffix;
      for (int d : {1, 26, 676}) suffix += static_cast<char>('A' + k / d % 26);
      entries.push_back(Record{.prefix = "K" + std::to_string(k % 10),
                               .suffix = suffix,
                               .exchange = sections[k % 6],
                               .rst = n % 2 ? "599" : "59",
                               .mode = n % 2 ? "CW" : "PH",
                               .date = date,
                               .time = time,
                               .op = "N2OPR"});
    }
    dir.write("HM" + kBands[b] + ".DAT", contest::testing::band_log_of(entries));
  }
}

// The floor: each band log file's records up to the marker as QSO lines.
constexpr const char* kFloorScript = R"(BEGIN {
  n = split("160 1800 80 3500 75 3500 40 7000 30 10100 20 14000 17 18068 15 21000 12 24890 10 28000 6 50 2 144 222 222 432 432 7 7000 14 14000 18 18068 21 21000 24 24890 28 28000", kv, " ")
  for (i = 1; i < n; i += 2) freqs[kv[i]] = kv[i + 1]
}
FNR == 1 { done = 0; f = FILENAME; sub(/^HM/, "", f); sub(/\.DAT$/, "", f); freq = freqs[f] }
done { next }
/^\031/ { done = 1; next }
{
  c = substr($0, 2, 11); gsub(/ /, "", c)
  ex = substr($0, 13, 4); sub(/ +$/, "", ex)
  rst = substr($0, 17, 3); sub(/ +$/, "", rst)
  mode = substr($0, 20, 2)
  yy = substr($0, 28, 2)
  printf "QSO: %s %s %s%s-%s-%s %s%s %s %s %s %s %s %s\r\n", freq, mode, (yy >= 80 ? "19" : "20"), yy,
         substr($0, 22, 2), substr($0, 25, 2), substr($0, 30, 2), substr($0, 33, 2), call,
         (mode == "CW" ? "599" : "59"), sent, c, rst, ex
}
)";

struct Run {
  double cpu_ms = 0, wall_ms = 0;
  long max_rss_kb = 0;
};

// Runs `argv` in `dir`, its output to /dev/null.
Run run(const std::string& dir, const std::vector<std::string>& argv) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
      _exit(127);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  Run r;
  r.wall_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  r.cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
             (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  r.max_rss_kb = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    std::fprintf(stderr, "%s exited with status %d\n", argv[0].c_str(), status);
  return r;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The reads (read and pread64) of the band log files, with strace; -1
// when strace is not installed.
long band_file_reads(const std::string& dir, const std::string& program,
                     const std::vector<std::string>& args, const std::string& trace) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) return -1;
  std::string command =
      "cd " + dir + " && strace -f -qq -y -e trace=read,pread64 -o " + trace + " " + program;
  for (const std::string& a : args) command += " '" + a + "'";
  command += " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return -1;
  std::ifstream in(trace);
  std::string line;
  long reads = 0;
  while (std::getline(in, line))
    reads += line.find("/HM") != std::string::npos && line.find(".DAT>") != std::string::npos;
  return reads;
}

struct Measured {
  std::string name;
  std::vector<std::string> argv;
  std::vector<double> cpu_ms, wall_ms, rss_kb, empty_rss_kb;
};

}  // namespace

int main(int argc, char** argv) {
  int runs = 7;
  std::vector<std::string> programs = {LOG_EXPORT_PATH};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-n" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      programs.push_back(a);
    }
  }
  console::testing::TempDir full, empty;
  make_contest(full, true);
  make_contest(empty, false);
  for (const console::testing::TempDir* dir : {&full, &empty})
    dir->write("floor.awk", kFloorScript);

  const std::vector<std::string> export_args = {"--call=N2OPR", "--sent=599 NNJ"};
  std::vector<Measured> measured;
  for (const std::string& p : programs) {
    Measured m{p, {p}, {}, {}, {}, {}};
    m.argv.insert(m.argv.end(), export_args.begin(), export_args.end());
    measured.push_back(m);
  }
  Measured floor{"awk floor", {"awk", "-v", "call=N2OPR", "-v", "sent=599 NNJ", "-f", "floor.awk"},
                 {},          {},
                 {},          {}};
  for (const std::string& b : kBands) floor.argv.push_back("HM" + b + ".DAT");
  measured.push_back(floor);

  // One warm-up of each, then the runs in turns.
  for (Measured& m : measured) run(full.path(), m.argv);
  for (int i = 0; i < runs; ++i) {
    for (Measured& m : measured) {
      const Run r = run(full.path(), m.argv);
      m.cpu_ms.push_back(r.cpu_ms);
      m.wall_ms.push_back(r.wall_ms);
      m.rss_kb.push_back(static_cast<double>(r.max_rss_kb));
      m.empty_rss_kb.push_back(static_cast<double>(run(empty.path(), m.argv).max_rss_kb));
    }
  }

  const double contacts = static_cast<double>(kBands.size() * kPerBand);
  const double floor_cpu = median(measured.back().cpu_ms);
  std::printf("%d bands of %d entries, %d runs each in turns, medians\n",
              static_cast<int>(kBands.size()), kPerBand, runs);
  std::printf("%-44s %9s %9s %9s %10s %12s %10s\n", "program", "cpu ms", "wall ms", "x floor",
              "peak kB", "B/contact", "band reads");
  for (Measured& m : measured) {
    const bool is_floor = &m == &measured.back();
    const double cpu = median(m.cpu_ms);
    const double per_contact = (median(m.rss_kb) - median(m.empty_rss_kb)) * 1024 / contacts;
    const long reads =
        is_floor ? -1 : band_file_reads(full.path(), m.name, export_args, full.file("strace.out"));
    std::printf("%-44s %9.1f %9.1f %9.2f %10.0f %12.0f %10s\n", m.name.c_str(), cpu,
                median(m.wall_ms), cpu / floor_cpu, median(m.rss_kb), per_contact,
                reads < 0 ? "-" : std::to_string(reads).c_str());
  }
  return 0;
}
