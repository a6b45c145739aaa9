/*
 * Sends whole command lines through read_command_line and compares the status, the text on both
 * streams and the values the options took. Fixture supplies a program with three options, and its
 * run builds a new argv and captures the streams. Values taken pile up in the Fixture from one run
 * to the next, so the table-driven tests make a new one for each case and the others clear the
 * list where it matters.
 */
#include "console/program_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/version.h"

namespace console {
namespace {

// An empty status means the program is to run; a number is the exit status it should end with.
struct Outcome {
  std::optional<int> status;
  std::string out, err;
};

// A program with two added options whose names share a beginning, as
// --rig and --rig-port would.
struct Fixture {
  // Each accepted option as "name=value", in the order read; a flag leaves "quiet=".
  std::vector<std::string> taken;
  // The callbacks capture `this`, so a copied Fixture would still record into the one it was
  // copied from.
  ProgramDescription program{
      "contest_demo",
      "Does the demo work.\n",
      "Files: none.\n",
      {{"rig", 'r', "MODEL", "the rig", [this](const std::string& v) { return take("rig", v); }},
       {"rig-port", 0, "PORT", "the rig's port\nsecond line",
        [this](const std::string& v) { return take("rig-port", v); }},
       {"quiet", 'q', "", "no bells", [this](const std::string& v) { return take("quiet", v); }}}};

  // The value "bad" is refused before anything is recorded, which lets a test provoke an error
  // from the option itself.
  std::string take(const std::string& name, const std::string& value) {
    if (value == "bad") return "option '--" + name + "': a bad value";
    taken.push_back(name + "=" + value);
    return "";
  }

  // Takes the arguments by value because getopt_long wants writable char pointers, and these point
  // into the copies. The closing null is not counted in argc; with no arguments at all, argc is 0
  // and argv holds just that null.
  Outcome run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::ostringstream out, err;
    Outcome r;
    r.status = read_command_line(static_cast<int>(args.size()), argv.data(), program, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
  }
};

// The second case has not even a program name, so argv[0] is null and must not be needed.
TEST(ProgramOptionsTest, NoArgumentsRunsTheProgramAndWritesNothing) {
  Fixture f;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"logger"}, std::vector<std::string>{}}) {
    const Outcome r = f.run(args);
    EXPECT_EQ(r.status, std::nullopt);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
  }
}

TEST(ProgramOptionsTest, HelpAndVersionGoToStandardOutputWithStatusZero) {
  const std::string version =
      std::string("contest_demo (") + kPackageName + ") " + kPackageVersion +
      "\n"
      "Copyright (C) 2026 The contest-logger developers.\n"
      "License MIT: the MIT licence <https://opensource.org/licenses/MIT>.\n"
      "This is free software: you are free to change and redistribute it.\n"
      "There is NO WARRANTY, to the extent permitted by law.\n";
  // `help` picks the expected text: the help when true, the version when false.
  struct Case {
    std::vector<std::string> args;
    bool help;
  } cases[] = {
      {{"demo", "--help"}, true},
      {{"demo", "-h"}, true},
      {{"demo", "--he"}, true},  // a unique abbreviation
      {{"demo", "--version"}, false},
      {{"demo", "--v"}, false},
      // The first of them ends the reading, whatever follows.
      {{"demo", "--help", "--bogus"}, true},
      {{"demo", "--version", "--help"}, false},
      // Operands are read after the options, as getopt_long orders them.
      {{"demo", "stray", "--help"}, true},
  };
  for (const Case& c : cases) {
    Fixture f;
    const Outcome r = f.run(c.args);
    const std::string shown = c.args.back();
    EXPECT_EQ(r.status, 0) << shown;
    // The help shows "demo", the name in argv, while the version text keeps the installed name
    // "contest_demo".
    EXPECT_EQ(r.out, c.help ? help_text(f.program, "demo") : version) << shown;
    EXPECT_EQ(r.err, "") << shown;
  }
  // The expected version text is built from the same constants as the real one, so a changed
  // package name would go unnoticed without this literal.
  EXPECT_EQ(std::string(kPackageName), "contest-logger");
}

// Each message is compared with its full wrapping, so a second line or a stray message would fail.
// "-qx" shows that a cluster is read letter by letter: 'q' is accepted before 'x' is refused. A
// lone "-" counts as an operand, and so does "--help" once "--" has ended the options.
TEST(ProgramOptionsTest, UsageErrorsAreOneLineOnStandardErrorWithStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"demo", "--bogus"}, "unknown option '--bogus'"},
      {{"demo", "--bogus=1"}, "unknown option '--bogus'"},
      {{"demo", "-x"}, "unknown option '-x'"},
      {{"demo", "-qx"}, "unknown option '-x'"},
      {{"demo", "stray"}, "unexpected argument 'stray'"},
      {{"demo", "-"}, "unexpected argument '-'"},
      {{"demo", "--", "--help"}, "unexpected argument '--help'"},
      {{"demo", "--help=yes"}, "option '--help' takes no value"},
      {{"demo", "--version=2"}, "option '--version' takes no value"},
      {{"demo", "--quiet=1"}, "option '--quiet' takes no value"},
      {{"demo", "--rig"}, "option '--rig' needs a value"},
      {{"demo", "-r"}, "option '-r' needs a value"},
      {{"demo", "--rig-port"}, "option '--rig-port' needs a value"},
      {{"demo", "--ri", "x"}, "option '--ri' is ambiguous"},
      {{"demo", "--rig=bad"}, "option '--rig': a bad value"},
  };
  for (const Case& c : cases) {
    Fixture f;
    const Outcome r = f.run(c.args);
    const std::string shown = c.args[1];
    EXPECT_EQ(r.status, kExitUsage) << shown;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_EQ(r.err, "demo: " + c.message + " (see 'demo --help')\n") << shown;
  }
}

// "--rig=" passes an empty value, which is not the same as a missing one. In "-qr X" the flag
// comes first and 'r', last in the cluster, takes the next argument. "--rig-p" is long enough to
// fit only "rig-port", and a lone "--" leaves nothing to read, so the program runs.
TEST(ProgramOptionsTest, AddedOptionsTakeTheirValuesInEveryForm) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> taken;
  } cases[] = {
      {{"demo", "--rig=IC7300"}, {"rig=IC7300"}},
      {{"demo", "--rig", "IC7300"}, {"rig=IC7300"}},
      {{"demo", "-rIC7300"}, {"rig=IC7300"}},
      {{"demo", "-r", "IC7300"}, {"rig=IC7300"}},
      {{"demo", "--rig=", "-q"}, {"rig=", "quiet="}},
      {{"demo", "-qr", "X"}, {"quiet=", "rig=X"}},
      // An exact name is taken before the longer names it begins.
      {{"demo", "--rig", "A", "--rig-port=/dev/ttyUSB0"}, {"rig=A", "rig-port=/dev/ttyUSB0"}},
      {{"demo", "--rig-p", "4532"}, {"rig-port=4532"}},
      {{"demo", "--"}, {}},
  };
  for (const Case& c : cases) {
    Fixture f;
    const Outcome r = f.run(c.args);
    EXPECT_EQ(r.status, std::nullopt) << c.args[1];
    EXPECT_EQ(f.taken, c.taken) << c.args[1];
    EXPECT_EQ(r.out + r.err, "") << c.args[1];
  }
}

// "      --rig-port=PORT" has 21 characters, so 5 blanks bring its help to the column where the
// second help line also starts. The added options keep their order and come before --help and
// --version.
TEST(ProgramOptionsTest, HelpListsEveryOptionInOneColumn) {
  Fixture f;
  EXPECT_EQ(help_text(f.program, "contest_demo"),
            "Usage: contest_demo [OPTION]...\n"
            "Does the demo work.\n"
            "\n"
            "Options:\n"
            "  -r, --rig=MODEL         the rig\n"
            "      --rig-port=PORT     the rig's port\n"
            "                          second line\n"
            "  -q, --quiet             no bells\n"
            "  -h, --help              show this help and end\n"
            "      --version           show the version and end\n"
            "\n"
            "Files: none.\n");
}

TEST(ProgramOptionsTest, MessagesNameTheProgramAsItWasStarted) {
  Fixture f;
  Outcome r = f.run({"/usr/local/bin/contest_logger", "--bogus"});
  EXPECT_EQ(r.err, "contest_logger: unknown option '--bogus' (see 'contest_logger --help')\n");
  r = f.run({"build/bin/logger", "--help"});
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Usage: logger [OPTION]...");
  // --version names the program by the name it is installed under.
  r = f.run({"build/bin/logger", "--version"});
  EXPECT_EQ(r.out.substr(0, r.out.find(' ')), "contest_demo");
  // An empty argv[0] leaves no name to show, so the installed one stands in.
  r = f.run({"", "--bogus"});
  EXPECT_EQ(r.err, "contest_demo: unknown option '--bogus' (see 'contest_demo --help')\n");
}

TEST(ProgramOptionsTest, HelpThatCannotBeWrittenEndsWithStatusOne) {
  Fixture f;
  std::vector<std::string> args = {"demo", "--help"};
  std::vector<char*> argv = {args[0].data(), args[1].data(), nullptr};
  std::ostringstream out, err;
  // With badbit set beforehand the help text is never written, and the state seen after the flush
  // gives status 1. The call is made directly because run makes its own streams.
  out.setstate(std::ios::badbit);
  EXPECT_EQ(read_command_line(2, argv.data(), f.program, out, err), 1);
  EXPECT_EQ(err.str(), "demo: cannot write standard output\n");
}

// The check of options that go together runs once, after every option was
// taken whatever their order, and only when the program is to run.
TEST(ProgramOptionsTest, TheCheckOfTheOptionsTogetherRunsAfterTheLastOne) {
  Fixture f;
  int checks = 0;
  // Looks at what the options have recorded so far, so its answer depends on when it is called.
  f.program.check = [&]() -> std::string {
    ++checks;
    const bool port = std::find(f.taken.begin(), f.taken.end(), "rig-port=4532") != f.taken.end();
    const bool rig = std::find(f.taken.begin(), f.taken.end(), "rig=2") != f.taken.end();
    return port && !rig ? "option '--rig-port' needs '--rig'" : "";
  };
  // The port comes first on purpose: a check made after each option would fail here before
  // "--rig=2" was read.
  Outcome r = f.run({"demo", "--rig-port=4532", "--rig=2"});
  EXPECT_EQ(r.status, std::nullopt);
  EXPECT_EQ(r.err, "");
  // Without this, "rig=2" from the run before would still satisfy the check.
  f.taken.clear();
  r = f.run({"demo", "--rig-port=4532"});
  EXPECT_EQ(r.status, kExitUsage);
  EXPECT_EQ(r.err, "demo: option '--rig-port' needs '--rig' (see 'demo --help')\n");
  // One call for each of the two runs, the refused one included.
  EXPECT_EQ(checks, 2);
  // --help, --version and a usage error before it end the reading first.
  f.taken.clear();
  // The port is taken before the last argument stops the reading, so a check made too early would
  // raise the count.
  for (const std::string arg : {"--help", "--version", "--bogus"}) {
    f.run({"demo", "--rig-port=4532", arg});
    f.taken.clear();
  }
  EXPECT_EQ(checks, 2);
}

// getopt_long keeps its place in globals: every reading starts again from
// the first argument.
TEST(ProgramOptionsTest, ReadingTwiceStartsAfresh) {
  Fixture f;
  EXPECT_EQ(f.run({"demo", "-q", "stray"}).status, kExitUsage);
  EXPECT_EQ(f.run({"demo", "-q"}).status, std::nullopt);
  EXPECT_EQ(f.run({"demo", "--help"}).status, 0);
}

}  // namespace
}  // namespace console
