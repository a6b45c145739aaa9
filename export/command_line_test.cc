#include "export/command_line.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
    EXPECT_NE(r.out.find("--band-freq BAND=KHZ"), std::string::npos);
    EXPECT_EQ(r.err, "");
  }
  const Result v = run({"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, "log_export (contest-logger) 6.0\n");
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
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    const Result r = run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "log_export: " + c.message + "\nTry 'log_export --help' for more information.\n");
  }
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
    const auto r = dir.run({"--call", "N2ZZ", "--utc-offset", c.offset});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(std::string("QSO: 14000 PH ") + c.time + " N2ZZ 59 K2AB 599 NNJ\r\n"),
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
  const auto to_stdout = dir.run({"--call", "W2XYZ"});
  const auto to_file = dir.run({"--call", "W2XYZ", "-o", path});
  EXPECT_EQ(to_file.status, 0) << to_file.err;
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(out_dir.read("w2xyz.log"), to_stdout.out);
  EXPECT_EQ(names_in(out_dir.path()), std::vector<std::string>{"w2xyz.log"});  // no temp file left
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_NE(st.st_mode & 0044, 0u) << "the file is readable like any other";

  const auto dash = dir.run({"--call", "W2XYZ", "-o", "-"});
  EXPECT_EQ(dash.out, to_stdout.out);

  const auto attached = dir.run({"--call", "W2XYZ", "--format=adif", "--output=" + path});
  EXPECT_EQ(attached.status, 0) << attached.err;
  EXPECT_EQ(out_dir.read("w2xyz.log").rfind("Contest log exported by", 0), 0u);
}

TEST(OutputFile, NeverOneOfTheContestsFiles) {
  ContestDir dir(1, {"20"});
  dir.log("20", {"K2AB", "599", "NNJ", "PH", {1985, 1, 15, 14, 2, 0, 0}});
  // run() checks that the directory keeps every byte.
  for (const char* name : {"HM20.DAT", "hm20.dat", "HAMDES.DAT"}) {
    const auto r = dir.run({"--call", "W2XYZ", "-o", dir.tc.dir.file(name)});
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(r.err, "log_export: " + dir.tc.dir.file(name) +
                         " is a file of the contest; choose another output file\n");
  }
}

TEST(OutputFile, UnwritablePlaceIsAnError) {
  ContestDir dir(1, {"20"});
  const auto r = dir.run({"--call", "W2XYZ", "-o", dir.tc.dir.file("no-such-dir/out.log")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("log_export: cannot create a file next to ", 0), 0u) << r.err;
}

TEST(CommandLine, DirectoryThatIsNotThere) {
  const Result r = run({"--call", "W2XYZ", "--dir", "/nonexistent/contest"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "log_export: /nonexistent/contest: not a directory\n");
}

}  // namespace
}  // namespace contest_export
