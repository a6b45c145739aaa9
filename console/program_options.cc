/*
 * Turns a program's option table into getopt_long's tables, reads the arguments, and then lets the
 * program go on, prints the help or version text, or writes one error line. read_command_line
 * drives it: read_options hands each value to its option's take as it is met and throws UsageError
 * at the first failure. The codes from code_of tie the two sides together, since they go into the
 * tables and are looked up again from what getopt_long returns. The reading works on getopt_long's
 * globals, so two readings must not overlap.
 */
#include "console/program_options.h"

#include <getopt.h>

#include <ostream>
#include <string_view>

#include "console/version.h"

namespace console {
namespace {

// getopt_long's codes for --help and --version; an added option without a
// letter gets kFirstOptionCode plus its index.
constexpr int kHelpCode = 'h';
// One past the largest unsigned char, so no option letter can equal it.
constexpr int kVersionCode = 256;
constexpr int kFirstOptionCode = 257;

// Where the help of an option starts in its line.
constexpr std::size_t kHelpColumn = 26;

// The cast keeps a letter with its high bit set from giving a negative code. 'r' gives 114; an
// option without a letter at index 1 gives 258. Letters must differ from each other and from 'h':
// options sharing one share a code, and the first of them gets both.
int code_of(const ProgramDescription& program, std::size_t index) {
  const ProgramOption& o = program.options[index];
  return o.letter != 0 ? static_cast<unsigned char>(o.letter)
                       : kFirstOptionCode + static_cast<int>(index);
}

// Names of up to 24 characters share a line with their help, which leaves at least two blanks
// between; longer ones get a line of their own. "  -r, --rig=MODEL" has 17 characters, so 9 blanks
// follow it.
void option_line(std::string& out, char letter, const std::string& name, const std::string& value,
                 const std::string& help) {
  std::string left = letter != 0 ? std::string("  -") + letter + ", " : std::string(6, ' ');
  left += "--" + name;
  if (!value.empty()) left += "=" + value;
  std::string_view rest = help;
  bool first = true;
  // Testing `first` as well gives an option with empty help its line too.
  while (first || !rest.empty()) {
    const auto end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (first && left.size() + 2 <= kHelpColumn) {
      left.resize(kHelpColumn, ' ');
      out += left;
    } else {
      if (first) out += left + "\n";
      out += std::string(kHelpColumn, ' ');
    }
    out += line;
    out += '\n';
    first = false;
  }
}

// Carries the bare message; read_command_line adds the program's name and the pointer to --help.
struct UsageError {
  std::string message;
};

// The option of `program` whose getopt_long code is `code`, or -1.
int option_with_code(const ProgramDescription& program, int code) {
  for (std::size_t i = 0; i < program.options.size(); ++i)
    if (code_of(program, i) == code) return static_cast<int>(i);
  return -1;
}

// The empty string stands for a code no option has; refusal relies on it to recognise an unknown
// letter.
std::string long_name_of(const ProgramDescription& program, int code) {
  if (code == kHelpCode) return "help";
  if (code == kVersionCode) return "version";
  const int index = option_with_code(program, code);
  return index < 0 ? std::string() : program.options[static_cast<std::size_t>(index)].name;
}

// The usage error for what getopt_long refused (it returned '?' or ':').
std::string refusal(const ProgramDescription& program, int result, int argc, char* argv[]) {
  // A refused long option has already been stepped over, so its text is just before optind. When
  // the last argument lacks its value, optind equals argc, which is why that is allowed.
  const std::string element = optind > 0 && optind <= argc ? argv[optind - 1] : "";
  const bool long_form = element.rfind("--", 0) == 0;
  if (result == ':') {
    const std::string shown =
        long_form ? "--" + long_name_of(program, optopt) : std::string("-") + char(optopt);
    return "option '" + shown + "' needs a value";
  }
  if (optopt == 0) {
    // An unknown long name, or an abbreviation of more than one.
    const std::string given = element.substr(0, element.find('='));
    const std::string_view typed = std::string_view(given).substr(2);
    int matches = 0;
    // Counts the long names that `typed` begins: "ri" begins both "rig" and "rig-port", giving 2,
    // while "bogus" gives 0.
    for (const std::string& name : {std::string("help"), std::string("version")})
      matches += name.rfind(typed, 0) == 0;
    for (const ProgramOption& o : program.options) matches += o.name.rfind(typed, 0) == 0;
    if (matches > 1) return "option '" + given + "' is ambiguous";
    return "unknown option '" + given + "'";
  }
  if (long_form && !long_name_of(program, optopt).empty())
    return "option '--" + long_name_of(program, optopt) + "' takes no value";
  return std::string("unknown option '-") + char(optopt) + "'";
}

// Runs getopt_long over the arguments. Returns the code of --help or
// --version when one was given (it ends the reading), 0 otherwise.
int read_options(int argc, char* argv[], const ProgramDescription& program) {
  std::string letters = ":h";  // ':' first: a missing value is told from an unknown option
  std::vector<option> longs = {{"help", no_argument, nullptr, kHelpCode},
                               {"version", no_argument, nullptr, kVersionCode}};
  for (std::size_t i = 0; i < program.options.size(); ++i) {
    const ProgramOption& o = program.options[i];
    const int has_arg = o.value.empty() ? no_argument : required_argument;
    // The row points into the option's own name, so the options must stay unchanged until the loop
    // ends.
    longs.push_back({o.name.c_str(), has_arg, nullptr, code_of(program, i)});
    // An option 'r' with a value and a flag 'q' make ":hr:q".
    if (o.letter != 0) letters += std::string(1, o.letter) + (o.value.empty() ? "" : ":");
  }
  longs.push_back({nullptr, 0, nullptr, 0});

  // getopt_long keeps its place in globals: 0 starts a fresh reading, and
  // its own messages are off so that every error is the one line below.
  optind = 0;
  opterr = 0;
  for (;;) {
    const int result = getopt_long(argc, argv, letters.c_str(), longs.data(), nullptr);
    if (result == -1) break;
    if (result == '?' || result == ':') throw UsageError{refusal(program, result, argc, argv)};
    if (result == kHelpCode || result == kVersionCode) return result;
    // The code comes from tables filled through code_of, so the lookup finds an option and the
    // cast never sees -1.
    const ProgramOption& o =
        program.options[static_cast<std::size_t>(option_with_code(program, result))];
    if (!o.take) continue;
    // optarg is null for a flag and must not reach std::string; "--rig=" does set it, to an empty
    // text.
    if (std::string error = o.take(o.value.empty() ? std::string() : std::string(optarg));
        !error.empty())
      throw UsageError{error};
  }
  // By default getopt_long moves operands behind the options, changing the order of argv, so
  // optind now stands at the first operand.
  if (optind < argc) throw UsageError{"unexpected argument '" + std::string(argv[optind]) + "'"};
  if (program.check) {
    if (std::string error = program.check(); !error.empty()) throw UsageError{error};
  }
  return 0;
}

}  // namespace

// A path that ends in '/' leaves nothing after the slash and gives the fallback, like a null or
// empty argv0.
std::string invoked_name(const char* argv0, const std::string& fallback) {
  std::string_view name = argv0 != nullptr ? argv0 : "";
  if (const auto slash = name.rfind('/'); slash != std::string_view::npos)
    name.remove_prefix(slash + 1);
  return name.empty() ? fallback : std::string(name);
}

std::string version_text(const std::string& name) {
  return name + " (" + kPackageName + ") " + kPackageVersion + "\n" + kCopyrightNotice;
}

// The description should end with a newline, or the blank line before "Options:" is lost.
std::string help_text(const ProgramDescription& program, const std::string& invoked_as) {
  std::string out = "Usage: " + invoked_as + " [OPTION]...\n" + program.description;
  out += "\nOptions:\n";
  for (const ProgramOption& o : program.options)
    option_line(out, o.letter, o.name, o.value, o.help);
  option_line(out, 'h', "help", "", "show this help and end");
  option_line(out, 0, "version", "", "show the version and end");
  if (!program.details.empty()) out += "\n" + program.details;
  return out;
}

std::optional<int> read_command_line(int argc, char* argv[], const ProgramDescription& program,
                                     std::ostream& out, std::ostream& err) {
  // Returns before argv[0] is touched, so an empty argv is accepted; `check` does not run either.
  if (argc <= 1) return std::nullopt;
  const std::string invoked = invoked_name(argv[0], program.name);
  try {
    switch (read_options(argc, argv, program)) {
      case kHelpCode:
        out << help_text(program, invoked);
        break;
      case kVersionCode:
        out << version_text(program.name);
        break;
      default:
        return std::nullopt;
    }
  } catch (const UsageError& e) {
    err << invoked << ": " << e.message << " (see '" << invoked << " --help')\n";
    return kExitUsage;
  }
  // Flushing first brings a failed write into the stream's state, which decides between status 0
  // and 1.
  out.flush();
  if (out) return 0;
  err << invoked << ": cannot write standard output\n";
  return 1;
}

}  // namespace console
