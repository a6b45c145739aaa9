// The programs' command lines, run as a shell runs them: --help and
// --version on standard output with status 0, a wrong option or argument
// as a usage error on standard error with status 2, and nothing else done.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "tests/program_run.h"
#include "tests/tmux_session.h"

namespace {

struct Program {
  std::string file;          // in the build's bin directory
  std::string installed_as;  // the name --version gives
  std::vector<std::string> help_mentions;
};

const std::vector<std::string> kLoggerHelp = {
    "HAMDES.DAT", "HM<band>.DAT", "LPT1.TXT", "--local-time", "UTC", "logger(1)",
    // The keys, as the README lists them.
    "F1  Esc U  undo the last entry", "F3  Esc L  print the log", "F8  Esc S  stop",
    "Esc E  delete an entry by number", "Esc F  edit an entry in place"};

const Program kPrograms[] = {
    {"contest_setup", "contest_setup", {"HAMDES.DAT", "HM<band>.DAT", "current directory"}},
    {"logger", "contest_logger", kLoggerHelp},
    {"contest_logger", "contest_logger", kLoggerHelp},
    {"log_cleanup", "log_cleanup", {"CLEANUP$.TMP", "HM20.DAT", "current directory"}},
    {"log_export", "log_export", {"HAMDES.DAT", "--version", "--dir"}},
};

bool is_empty_directory(const std::string& path) {
  return std::filesystem::is_empty(std::filesystem::path(path));
}

e2e::Finished run_in(const console::testing::TempDir& dir, const Program& p,
                     const std::string& arg) {
  return e2e::run_program({e2e::TmuxSession::program_path(p.file), arg}, {.directory = dir.path()});
}

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.file);
    console::testing::TempDir dir;
    for (const std::string arg : {"--help", "-h"}) {
      const e2e::Finished help = run_in(dir, p, arg);
      EXPECT_EQ(help.status, 0) << arg;
      EXPECT_EQ(help.err, "") << arg;
      EXPECT_EQ(e2e::lines_of(help.out).at(0), "Usage: " + p.file + " [OPTION]...") << arg;
      for (const std::string& mention : p.help_mentions)
        EXPECT_NE(help.out.find(mention), std::string::npos) << arg << " lacks " << mention;
      // The help is read on the same 80-column terminal as the programs.
      for (const std::string& line : e2e::lines_of(help.out))
        EXPECT_LE(line.size(), 80u) << arg << ": " << line;
    }
    const e2e::Finished version = run_in(dir, p, "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(e2e::lines_of(version.out).at(0), p.installed_as + " (contest-logger) 6.0");
    EXPECT_NE(version.out.find("\nCopyright (C) "), std::string::npos) << version.out;
    // Nothing was looked for or made in the directory.
    EXPECT_TRUE(is_empty_directory(dir.path()));
  }
}

TEST(CommandLine, WrongOptionsAndArgumentsAreUsageErrors) {
  for (const Program& p : kPrograms) {
    for (const std::string arg : {"--bogus", "-x", "stray", "-", "--help=1"}) {
      SCOPED_TRACE(p.file + " " + arg);
      console::testing::TempDir dir;
      const e2e::Finished f = run_in(dir, p, arg);
      EXPECT_EQ(f.status, 2);
      EXPECT_EQ(f.out, "");
      const std::vector<std::string> lines = e2e::lines_of(f.err);
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines[0].rfind(p.file + ": ", 0), 0u) << lines[0];
      EXPECT_EQ(lines.size(), 1u) << f.err;
      EXPECT_NE(lines[0].find(p.file + " --help"), std::string::npos) << lines[0];
      EXPECT_TRUE(is_empty_directory(dir.path()));
    }
  }
}

// The fault: log_export wrote its help into a full disk and ended with
// status 0, so a script took the help for written. Every program ends
// with status 1 and says so.
TEST(CommandLine, HelpThatCannotBeWrittenIsAnError) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.file);
    console::testing::TempDir dir;
    const e2e::Finished f = e2e::run_program(
        {"/bin/sh", "-c",
         "exec '" + e2e::TmuxSession::program_path(p.file) + "' --help >/dev/full"},
        {.directory = dir.path()});
    EXPECT_EQ(f.status, 1);
    EXPECT_EQ(f.err, p.file + ": cannot write standard output\n");
    EXPECT_TRUE(is_empty_directory(dir.path()));
  }
}

// The fault this guards: options were added to a program's --help and not
// to its man page (log_export's --itu-zones), so the two drifted apart.
// Every option the help names is in the man page that is installed.
TEST(CommandLine, EveryOptionOfTheHelpIsInTheManPage) {
  const std::regex option("--[a-z][a-z-]*");
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.file);
    console::testing::TempDir dir;
    const e2e::Finished help = run_in(dir, p, "--help");
    ASSERT_EQ(help.status, 0);
    std::ifstream in(std::string(BUILD_DIR) + "/man/" + p.installed_as + ".1");
    ASSERT_TRUE(in) << p.installed_as;
    std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Roff writes a hyphen as \-.
    for (std::size_t at = page.find("\\-"); at != std::string::npos; at = page.find("\\-", at))
      page.erase(at, 1);
    int options = 0;
    for (auto it = std::sregex_iterator(help.out.begin(), help.out.end(), option);
         it != std::sregex_iterator(); ++it, ++options)
      EXPECT_NE(page.find(it->str()), std::string::npos) << "the man page lacks " << it->str();
    EXPECT_GE(options, 2);  // --help and --version at least
  }
}

// The fault: the logger took no notice of its arguments, so `logger --help`
// outside a contest directory started the logging program, which ended with
// "File not found".
TEST(CommandLine, LoggerHelpOutsideAContestDirectoryIsNotAStartUp) {
  console::testing::TempDir dir;
  e2e::TmuxSession s("logger", e2e::SessionOptions().in(dir.path()).with_args({"--help"}));
  ASSERT_TRUE(s.wait_for_exit());
  EXPECT_EQ(s.exit_status(), 0);
  std::string shown;
  for (const std::string& row : s.rows_with_history()) shown += row + "\n";
  EXPECT_NE(shown.find("Usage: logger [OPTION]..."), std::string::npos) << shown;
  EXPECT_EQ(shown.find("File not found"), std::string::npos) << shown;
  EXPECT_FALSE(s.alternate_screen());
  EXPECT_TRUE(is_empty_directory(dir.path()));
}

}  // namespace
