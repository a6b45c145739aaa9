#include "export/command_line.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

#include "export/testing/contest_dir.h"

namespace contest_export {
namespace {

using testing::ContestDir;
using testing::Qso;

struct Result {
  int status;
  std::string out, err;
};

Result run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = run_log_export(args, out, err, {});
  return {status, out.str(), err.str()};
}

TEST(CommandLine, HelpAndVersion) {
  for (const char* help : {"--help", "-h"}) {
    const Result r = run({help});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Usage: log_export [OPTION]...\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("--band-freq=BAND=KHZ"), std::string::npos);
    EXPECT_EQ(r.err, "");
  }
  const Result v = run({"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out.substr(0, v.out.find('\n') + 1), "log_export (contest-logger) 6.0\n");
}

TEST(CommandLine, UsageErrorsEndWithStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{}, "a Cabrillo log needs the station's call sign: give --call CALL"},
      {{"--format", "cabrillo"}, "a Cabrillo log needs the station's call sign: give --call CALL"},
      {{"--format", "csv"}, "--format must be cabrillo or adif, not 'csv'"},
      {{"--format"}, "option '--format' needs a value"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--call", "K2AB", "extra"}, "unexpected argument 'extra'"},
      {{"--call", "K2AB", "--", "extra"}, "unexpected argument 'extra'"},
      {{"--call", "K2 AB"}, "option '--call' needs one word without blanks"},
      {{"--call="}, "option '--call' needs one word without blanks"},
      {{"--call", "K2AB", "--name", "A\nB"}, "option '--name': control characters are not allowed"},
      {{"--skip-bad=yes"}, "option '--skip-bad' takes no value"},
      {{"--call", "K2AB", "--band-freq", "60"},
       "--band-freq needs BAND=KHZ, for example 60=5357, not '60'"},
      {{"--call", "K2AB", "--band-freq", "60=5.357"},
       "--band-freq needs BAND=KHZ, for example 60=5357, not '60=5.357'"},
      {{"--call", "K2AB", "--band-freq", "60=0"},
       "--band-freq needs BAND=KHZ, for example 60=5357, not '60=0'"},
      {{"--call", "K2AB", "--utc-offset", "15"},
       "--utc-offset needs hours from -14 to 14 in whole minutes, not '15'"},
      {{"--call", "K2AB", "--utc-offset", "1.01"},
       "--utc-offset needs hours from -14 to 14 in whole minutes, not '1.01'"},
      {{"--call", "K2AB", "--utc-offset", "five"},
       "--utc-offset needs hours from -14 to 14 in whole minutes, not 'five'"},
      {{"--call", "K2AB", "-o"}, "option '-o' needs a value"},
      {{"--call", "K2AB"}, "a Cabrillo log needs the sent exchange: give --sent EXCHANGE"},
      {{"--call", "K2AB", "--sent", "  "},
       "a Cabrillo log needs the sent exchange: give --sent EXCHANGE"},
      {{"--itu-zones=yes"}, "option '--itu-zones' takes no value"},
      // A lone '-' is no option: an operand, which log_export takes none of.
      {{"--call", "K2AB", "--sent", "NNJ", "-"}, "unexpected argument '-'"},
      {{"--c", "K2AB"}, "option '--c' is ambiguous"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    const Result r = run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "log_export: " + c.message + " (see 'log_export --help')\n");
  }
}

// Fault: log_export refused the unique abbreviations that the other
// programs take (--vers, --form adif). It reads its command line as they
// do: an abbreviation, --name=value and -oFILE.
TEST(CommandLine, UniqueAbbreviationsAsTheOtherProgramsTakeThem) {
  const Result v = run({"--vers"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, run({"--version"}).out);
  EXPECT_EQ(v.out.rfind("log_export (contest-logger) 6.0\n", 0), 0u) << v.out;

  ContestDir dir(1, {"20"});
  dir.log("20", {"K2AB", "599", "NNJ", "PH", {1985, 1, 15, 14, 2, 0, 0}});
  const auto full = dir.run({"--format", "adif", "--call", "W2XYZ", "--contest", "ARRL-SS"});
  const auto short_form = dir.run({"--form", "adif", "--cal=W2XYZ", "--conte", "ARRL-SS"});
  EXPECT_EQ(short_form.status, 0) << short_form.err;
  EXPECT_EQ(short_form.out, full.out);
  EXPECT_NE(full.out.find("<CALL:4>K2AB "), std::string::npos) << full.out;

  console::testing::TempDir out_dir;
  const auto attached = dir.run({"--form=adif", "-o" + out_dir.file("x.adi")});
  EXPECT_EQ(attached.status, 0) << attached.err;
  EXPECT_EQ(out_dir.read("x.adi").rfind("Contest log exported by", 0), 0u);
}

// The man page is written by hand: it must name each option of --help,
// no option --help lacks, and every value the help allows for a category.
TEST(CommandLine, ManPageMatchesTheHelp) {
  std::ifstream in(std::string(TEST_SOURCE_DIR) + "/docs/man/log_export.1.in");
  ASSERT_TRUE(in);
  std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Roff writes a hyphen as \-.
  for (std::size_t at = page.find("\\-"); at != std::string::npos; at = page.find("\\-", at))
    page.erase(at, 1);
  const std::string help = run({"--help"}).out;
  const std::regex option("--[a-z][a-z-]*[a-z]");
  const auto options_of = [&](const std::string& text) {
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it)
      found.insert(it->str());
    return found;
  };
  const std::set<std::string> in_help = options_of(help);
  for (const std::string& o : options_of(page)) {
    // An abbreviation shown as an example is the start of an option.
    const auto next = in_help.lower_bound(o);
    EXPECT_TRUE(next != in_help.end() && next->rfind(o, 0) == 0)
        << "the man page names " << o << ", which --help lacks";
  }
  for (const std::string& o : in_help)
    EXPECT_NE(page.find(o), std::string::npos) << "the man page lacks " << o;
  for (const CabrilloTag& tag : cabrillo_tags())
    for (const std::string_view value : tag.choices)
      EXPECT_NE(page.find(std::string(value)), std::string::npos)
          << "the man page lacks " << tag.tag << " " << value;
}

TEST(CommandLine, UtcOffsetsInWholeMinutes) {
  ContestDir dir(1, {"20"});
  dir.log("20", {"K2AB", "599", "NNJ", "PH", {1985, 1, 15, 14, 2, 0, 0}});
  struct Case {
    const char* offset;
    const char* time;
  };
  for (const Case c :
       {Case{"0", "1985-01-15 1402"}, Case{"-5", "1985-01-15 1902"}, Case{"+1", "1985-01-15 1302"},
        Case{"5.5", "1985-01-15 0832"}, Case{"-3.75", "1985-01-15 1747"},
        Case{"14", "1985-01-15 0002"}, Case{"-14", "1985-01-16 0402"}}) {
    SCOPED_TRACE(c.offset);
    const auto r = dir.run({"--call", "N2ZZ", "--sent", "A NNJ", "--utc-offset", c.offset});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(
        r.out.find(std::string("QSO: 14000 PH ") + c.time + " N2ZZ 59 A NNJ K2AB 599 NNJ\r\n"),
        std::string::npos)
        << r.out;
  }
}

std::vector<std::string> names_in(const std::string& path) {
  std::vector<std::string> names;
  DIR* d = ::opendir(path.c_str());
  while (const dirent* e = ::readdir(d))
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(OutputFile, WrittenWholeInPlaceOfStandardOutput) {
  ContestDir dir(1, {"20"});
  dir.log("20", {"K2AB", "599", "NNJ", "PH", {1985, 1, 15, 14, 2, 0, 0}});
  console::testing::TempDir out_dir;
  const std::string path = out_dir.file("w2xyz.log");
  out_dir.write("w2xyz.log", "an older, longer file that is replaced whole\n");
  const auto to_stdout = dir.run({"--call", "W2XYZ", "--sent", "A NNJ"});
  const auto to_file = dir.run({"--call", "W2XYZ", "--sent", "A NNJ", "-o", path});
  EXPECT_EQ(to_file.status, 0) << to_file.err;
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(out_dir.read("w2xyz.log"), to_stdout.out);
  EXPECT_EQ(names_in(out_dir.path()), std::vector<std::string>{"w2xyz.log"});  // no temp file left
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_NE(st.st_mode & 0044, 0u) << "the file is readable like any other";

  const auto dash = dir.run({"--call", "W2XYZ", "--sent", "A NNJ", "-o", "-"});
  EXPECT_EQ(dash.out, to_stdout.out);

  const auto attached = dir.run({"--call", "W2XYZ", "--format=adif", "--output=" + path});
  EXPECT_EQ(attached.status, 0) << attached.err;
  EXPECT_EQ(out_dir.read("w2xyz.log").rfind("Contest log exported by", 0), 0u);
}

mode_t mode_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

std::string link_of(const std::string& path) {
  char target[256] = {};
  const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
  return n < 0 ? "" : std::string(target, static_cast<std::size_t>(n));
}

// Fault: -o onto a file that is there replaced it by a new file, which took
// the usual mode: a private log of mode 0600 came out as 0644 for every
// user to read, and a file write-protected against changes was replaced
// anyway. The replaced file keeps its permission bits, and one the user may
// not write is refused, as a shell redirection refuses it.
TEST(OutputFile, ReplacedFileKeepsItsPermissionBits) {
  ContestDir dir(1, {"20"});
  dir.log("20", {"K2AB", "599", "NNJ", "PH", {1985, 1, 15, 14, 2, 0, 0}});
  const auto to_stdout = dir.run({"--call", "W2XYZ", "--sent", "A NNJ"});
  console::testing::TempDir out_dir;
  const std::string path = out_dir.file("w2xyz.log");
  out_dir.write("w2xyz.log", "older\n");
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  auto r = dir.run({"--call", "W2XYZ", "--sent", "A NNJ", "-o", path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(out_dir.read("w2xyz.log"), to_stdout.out);
  EXPECT_EQ(mode_of(path) & 07777, 0600u);

  // A file with no write bit is refused for every user, the superuser
  // included (who may otherwise write any file), also through a link.
  out_dir.write("w2xyz.log", "older\n");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const std::string link = out_dir.file("link.log");
  ASSERT_EQ(::symlink("w2xyz.log", link.c_str()), 0);
  for (const std::string& named : {path, link}) {
    r = dir.run({"--call", "W2XYZ", "--sent", "A NNJ", "-o", named});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "log_export: cannot write " + named + ": Permission denied\n");
    EXPECT_EQ(out_dir.read("w2xyz.log"), "older\n");
    EXPECT_EQ(mode_of(path) & 07777, 0444u);
  }
  EXPECT_EQ(names_in(out_dir.path()), (std::vector<std::string>{"link.log", "w2xyz.log"}));
}

// A symbolic link to a regular file stays a link: the file it leads to is
// replaced whole, keeping its mode; a link to a file not there yet creates
// that file, as a shell redirection does.
TEST(OutputFile, LinkToRegularFileStaysALink) {
  ContestDir dir(1, {"20"});
  dir.log("20", {"K2AB", "599", "NNJ", "PH", {1985, 1, 15, 14, 2, 0, 0}});
  const auto to_stdout = dir.run({"--call", "W2XYZ", "--sent", "A NNJ"});
  console::testing::TempDir out_dir;
  out_dir.write("target.log", "an older file\n");
  ASSERT_EQ(::chmod(out_dir.file("target.log").c_str(), 0640), 0);
  ASSERT_EQ(::symlink("target.log", out_dir.file("link.log").c_str()), 0);
  ASSERT_EQ(::symlink("new.log", out_dir.file("dangling.log").c_str()), 0);

  for (const char* link : {"link.log", "dangling.log"}) {
    SCOPED_TRACE(link);
    const auto r = dir.run({"--call", "W2XYZ", "--sent", "A NNJ", "-o", out_dir.file(link)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(S_ISLNK(mode_of(out_dir.file(link))));
  }
  EXPECT_EQ(link_of(out_dir.file("link.log")), "target.log");
  EXPECT_EQ(link_of(out_dir.file("dangling.log")), "new.log");
  EXPECT_EQ(out_dir.read("target.log"), to_stdout.out);
  EXPECT_EQ(out_dir.read("new.log"), to_stdout.out);
  EXPECT_EQ(mode_of(out_dir.file("target.log")) & 07777, 0640u);
  EXPECT_EQ(names_in(out_dir.path()),
            (std::vector<std::string>{"dangling.log", "link.log", "new.log", "target.log"}));
}

// Fault: -o onto a file that is not a regular file (a FIFO, a device, a link
// to one) replaced it with a regular file by the temporary file and rename:
// the program reading the FIFO got nothing, a link to /dev/null became a
// file, and as root -o /dev/full replaced the system's /dev/full. A FIFO or
// a device is now written directly, as a shell redirection would, and stays
// what it is.
TEST(OutputOntoSpecialFile, FifoIsWrittenNotReplaced) {
  ContestDir dir(1, {"20"});
  dir.log("20", {"K2AB", "599", "NNJ", "PH", {1985, 1, 15, 14, 2, 0, 0}});
  const auto to_stdout = dir.run({"--call", "W2XYZ", "--sent", "A NNJ"});
  for (const bool through_link : {false, true}) {
    SCOPED_TRACE(through_link ? "a link to the FIFO" : "the FIFO");
    console::testing::TempDir out_dir;
    const std::string fifo = out_dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string path = fifo;
    if (through_link) {
      path = out_dir.file("link");
      ASSERT_EQ(::symlink("pipe", path.c_str()), 0);
    }
    // The reader is there before the export opens the FIFO, so its open
    // does not wait; the file is far smaller than the pipe's buffer.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const auto r = dir.run({"--call", "W2XYZ", "--sent", "A NNJ", "-o", path});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;)
      got.append(buf, static_cast<std::size_t>(n));
    ::close(reader);
    EXPECT_EQ(got, to_stdout.out);
    EXPECT_TRUE(S_ISFIFO(mode_of(fifo)));
    if (through_link) {
      EXPECT_EQ(link_of(path), "pipe");
    }
    EXPECT_EQ(names_in(out_dir.path()).size(), through_link ? 2u : 1u) << "no temporary file left";
  }
}

TEST(OutputOntoSpecialFile, LinkToADeviceIsWrittenThrough) {
  ContestDir dir(1, {"20"});
  dir.log("20", {"K2AB", "599", "NNJ", "PH", {1985, 1, 15, 14, 2, 0, 0}});
  struct stat before {};
  ASSERT_EQ(::stat("/dev/null", &before), 0);
  ASSERT_TRUE(S_ISCHR(before.st_mode));
  console::testing::TempDir out_dir;
  const std::string link = out_dir.file("null");
  ASSERT_EQ(::symlink("/dev/null", link.c_str()), 0);
  const auto r = dir.run({"--call", "W2XYZ", "--sent", "A NNJ", "-o", link});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, testing::kNoContestWarning + testing::kNoCategoryWarning);
  EXPECT_TRUE(S_ISLNK(mode_of(link)));
  EXPECT_EQ(link_of(link), "/dev/null");
  EXPECT_EQ(names_in(out_dir.path()), std::vector<std::string>{"null"});
  struct stat after {};
  ASSERT_EQ(::stat("/dev/null", &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(after.st_rdev, before.st_rdev);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST(OutputFile, NeverOneOfTheContestsFiles) {
  ContestDir dir(1, {"20"});
  dir.log("20", {"K2AB", "599", "NNJ", "PH", {1985, 1, 15, 14, 2, 0, 0}});
  // run() checks that the directory keeps every byte.
  for (const char* name : {"HM20.DAT", "hm20.dat", "HAMDES.DAT"}) {
    const auto r = dir.run({"--call", "W2XYZ", "--sent", "A NNJ", "-o", dir.tc.dir.file(name)});
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(r.err, "log_export: " + dir.tc.dir.file(name) +
                         " is a file of the contest; choose another output file\n");
  }
}

TEST(OutputFile, UnwritablePlaceIsAnError) {
  ContestDir dir(1, {"20"});
  const auto r =
      dir.run({"--call", "W2XYZ", "--sent", "A NNJ", "-o", dir.tc.dir.file("no-such-dir/out.log")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("log_export: cannot create a file next to ", 0), 0u) << r.err;
}

// Fault: a Cabrillo log was written without the sent exchange when --sent
// was not given, QSO lines that a sponsor's checker refuses. It is a
// wrong command line now, and nothing is written; ADIF has no sent
// exchange and does not need it.
TEST(CabrilloWithoutSentExchange, IsAUsageErrorNamingTheOption) {
  ContestDir dir(1, {"20"});
  dir.log("20", {"K2AB", "599", "NNJ", "PH", {1985, 1, 15, 14, 2, 0, 0}});
  console::testing::TempDir out_dir;
  const auto r = dir.run({"--call", "W2XYZ", "-o", out_dir.file("w2xyz.log")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "log_export: a Cabrillo log needs the sent exchange: give --sent EXCHANGE (see "
            "'log_export --help')\n");
  EXPECT_FALSE(out_dir.exists("w2xyz.log"));

  const auto adif = dir.run({"--format", "adif", "--call", "W2XYZ"});
  EXPECT_EQ(adif.status, 0) << adif.err;
  EXPECT_NE(adif.out.find("<CALL:4>K2AB "), std::string::npos) << adif.out;
}

TEST(CommandLine, DirectoryThatIsNotThere) {
  const Result r = run({"--call", "W2XYZ", "--sent", "A NNJ", "--dir", "/nonexistent/contest"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "log_export: /nonexistent/contest: not a directory\n");
}

}  // namespace
}  // namespace contest_export
