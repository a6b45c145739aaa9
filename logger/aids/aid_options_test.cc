/*
 * Tests the operating aids in the two stages the program takes them through: a command line read
 * into an AidRequest, then a request loaded into a LoadedAids. The AidOptions tests put argument
 * lists through read() and compare the status, the request and the text on standard error. The
 * LoadedAids tests fill in a request by hand and compare what load() returns and the message it
 * leaves in `error`. Files are written to a temporary directory of the test's own. The current
 * directory matters too: --serials looks there for the contest, so one test moves the whole
 * process and must move it back.
 */
#include "logger/aids/aid_options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "aids/testing/data_files.h"
#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"

namespace logger {
namespace {

// What one command line came to: `status` is empty when the program would go on, and otherwise
// holds the exit status it would end with.
struct Read {
  std::optional<int> status;
  std::string err;
  AidRequest request;
};

// Reads `args` as the logger's command line would, with the aids' options.
Read read(std::vector<std::string> args) {
  Read r;
  console::ProgramDescription program{"contest_logger", "Logs.\n", "", {}};
  // The options write into r.request while the line is being read, so `r` has to outlive the call
  // of read_command_line() below.
  add_aid_options(program, r.request);
  // Added second, which also settles whose complaint wins: with --rig-port and --mycall both
  // lacking their partners, the rig's message is the one expected below.
  add_keying_options(program, r.request);
  // Takes the place of argv[0], so that the first of the caller's arguments is read as an option.
  // It has to go in before the pointers are taken, since inserting moves the strings.
  args.insert(args.begin(), "logger");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // Ends the array as main()'s argv ends. It is not counted: {"--rate"} gives an argc of 2 and an
  // argv of three pointers.
  argv.push_back(nullptr);
  std::ostringstream out, err;
  r.status =
      console::read_command_line(static_cast<int>(args.size()), argv.data(), program, out, err);
  r.err = err.str();
  return r;
}

// Values are given both as the next argument and after '=', since either form has to fill in the
// same field.
TEST(AidOptions, EachOptionFillsInItsPartOfTheRequest) {
  Read r =
      read({"--rig", "2", "--rig-port=127.0.0.1:4532", "--scp", "MASTER.SCP", "--cty=cty.dat"});
  EXPECT_EQ(r.status, std::nullopt) << r.err;
  // An optional equals a plain value only when it holds one, so an option that was missed fails
  // here without an empty optional being read.
  EXPECT_EQ(r.request.rig_model, 2);
  EXPECT_EQ(r.request.rig_port, "127.0.0.1:4532");
  EXPECT_EQ(r.request.master_list, "MASTER.SCP");
  EXPECT_EQ(r.request.country_file, "cty.dat");

  // --rig-port before --rig will do; hamlib's dummy rig needs no port.
  r = read({"--rig-port", "/dev/ttyUSB0", "--rig", "3073"});
  EXPECT_EQ(r.status, std::nullopt) << r.err;
  EXPECT_EQ(r.request.rig_model, 3073);
  r = read({"--rig=1"});
  EXPECT_EQ(r.status, std::nullopt) << r.err;
  EXPECT_EQ(r.request.rig_port, std::nullopt);
  EXPECT_EQ(r.request.master_list, std::nullopt);
  EXPECT_FALSE(r.request.follow_rig);
  EXPECT_FALSE(r.request.rate);

  // The two switches, --follow-rig after --rig or before it.
  r = read({"--follow-rig", "--rig", "1", "--rate"});
  EXPECT_EQ(r.status, std::nullopt) << r.err;
  EXPECT_TRUE(r.request.follow_rig);
  EXPECT_TRUE(r.request.rate);
  // Unlike --follow-rig, --rate needs no rig.
  r = read({"--rate"});
  EXPECT_EQ(r.status, std::nullopt) << r.err;
  EXPECT_TRUE(r.request.rate);
  EXPECT_FALSE(r.request.follow_rig);
}

TEST(AidOptions, KeyingAndHistoryOptionsFillInTheirParts) {
  Read r = read({"--cw", "keyer.lan:7000", "--mycall", "k2xx/p", "--my-exchange", "5NN {NR}",
                 "--cw-messages", "cw.txt", "--history=WAG_call_history.txt"});
  EXPECT_EQ(r.status, std::nullopt) << r.err;
  // An ASSERT, because the next lines reach through the optional.
  ASSERT_TRUE(r.request.cw);
  EXPECT_EQ(r.request.cw->host, "keyer.lan");
  EXPECT_EQ(r.request.cw->port, 7000);
  // Given as "k2xx/p": the call is put in upper case as it is read, while the exchange and the
  // file names stay as typed.
  EXPECT_EQ(r.request.my_call, "K2XX/P");
  EXPECT_EQ(r.request.my_exchange, "5NN {NR}");
  EXPECT_EQ(r.request.cw_messages, "cw.txt");
  EXPECT_EQ(r.request.history, "WAG_call_history.txt");
  r = read({"--cw=localhost", "--mycall=K2XX"});
  EXPECT_EQ(r.status, std::nullopt) << r.err;
  // An address without ":PORT" gets port 6789.
  EXPECT_EQ(r.request.cw->port, 6789);
  // The history goes without keying.
  r = read({"--history", "h.txt"});
  EXPECT_EQ(r.status, std::nullopt) << r.err;
  EXPECT_FALSE(r.request.cw);
}

// A value that will not do is reported ahead of a missing partner: "--cw-messages= --cw localhost"
// also lacks --mycall, yet the error is about the file name.
TEST(AidOptions, KeyingOptionsThatWillNotDoAreUsageErrors) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--cw", "localhost"}, "option '--cw' needs '--mycall'"},
      {{"--mycall", "K2XX"}, "option '--mycall' needs '--cw'"},
      {{"--cw-messages", "cw.txt"}, "option '--cw-messages' needs '--cw'"},
      {{"--my-exchange", "1D NNJ"}, "option '--my-exchange' needs '--cw'"},
      {{"--cw", "host:0", "--mycall", "K2XX"}, "option '--cw': '0' is no port number (1 to 65535)"},
      {{"--cw", ":6789", "--mycall", "K2XX"}, "option '--cw': ':6789' names no host"},
      {{"--cw", "localhost", "--mycall", "K2 XX"},
       "option '--mycall': 'K2 XX' is no call sign (letters, digits and '/')"},
      {{"--cw", "localhost", "--mycall="},
       "option '--mycall': '' is no call sign (letters, digits and '/')"},
      {{"--cw", "localhost", "--mycall", "K2XX", "--my-exchange="},
       "option '--my-exchange' needs a text"},
      {{"--history="}, "option '--history' needs a file name"},
      {{"--cw-messages=", "--cw", "localhost"}, "option '--cw-messages' needs a file name"},
      // The aids' own check still comes first.
      {{"--rig-port", "x", "--mycall", "K2XX"}, "option '--rig-port' needs '--rig'"},
  };
  for (const auto& c : cases) {
    // Names the failing case by its first two arguments, or by its only one, as with "--history=".
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    const Read r = read(c.args);
    EXPECT_EQ(r.status, console::kExitUsage);
    // The whole of standard error is compared, so a second complaint about the same command line
    // would fail the test as well.
    EXPECT_EQ(r.err, "logger: " + c.message + " (see 'logger --help')\n");
  }
}

// Each refusal is one line on standard error and exit status 2, before
// anything is read or started.
TEST(AidOptions, AWrongRigOrAPortWithoutARigIsAUsageError) {
  // Ends the messages about a bad model only; a --rig without a value and an option without its
  // --rig do not carry it.
  const std::string hint = " (rigctl -l lists them)";
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--rig-port", "127.0.0.1:4532"}, "option '--rig-port' needs '--rig'"},
      {{"--follow-rig", "--rate"}, "option '--follow-rig' needs '--rig'"},
      {{"--rig", "99999"}, "option '--rig': hamlib knows no rig model 99999" + hint},
      {{"--rig", "99999", "--rig", "99999"},
       "option '--rig': hamlib knows no rig model 99999" + hint},
      {{"--rig", "IC7300"}, "option '--rig': 'IC7300' is no hamlib rig model number" + hint},
      {{"--rig", "0"}, "option '--rig': '0' is no hamlib rig model number" + hint},
      {{"--rig", "-2"}, "option '--rig': '-2' is no hamlib rig model number" + hint},
      {{"--rig", "2x"}, "option '--rig': '2x' is no hamlib rig model number" + hint},
      {{"--rig="}, "option '--rig': '' is no hamlib rig model number" + hint},
      {{"--rig", "99999999999"},
       "option '--rig': '99999999999' is no hamlib rig model number" + hint},
      {{"--scp="}, "option '--scp' needs a file name"},
      {{"--cty="}, "option '--cty' needs a file name"},
      {{"--rig"}, "option '--rig' needs a value"},
  };
  // A number too large for an int, 99999999999, has to be refused like a word and not cut down to
  // some other model. A bad model given twice still yields one message.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    const Read r = read(c.args);
    EXPECT_EQ(r.status, console::kExitUsage);
    EXPECT_EQ(r.err, "logger: " + c.message + " (see 'logger --help')\n");
  }
}

// --serials is read against the contest in the current directory.
TEST(AidOptions, SerialsOnlyInAContestWithSerialNumbers) {
  console::testing::TempDir dir;
  // With a null buffer getcwd() allocates the path itself, hence the std::free() at the end.
  char* const was = getcwd(nullptr, 0);
  // The check opens HAMDES.DAT by the current directory, so the process has to be in `dir` before
  // anything is read.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  // No contest here: the start-up is left to report it, as ever.
  Read r = read({"--serials", "--serial-per-band"});
  EXPECT_EQ(r.status, std::nullopt) << r.err;
  EXPECT_TRUE(r.request.serials);
  EXPECT_TRUE(r.request.serial_per_band);

  // Exchange codes that include serial numbers. The contest file is written anew for each, and
  // each read() has to go by the one just written.
  for (const int code : {16, 17, 48}) {
    dir.write("HAMDES.DAT", contest::testing::ContestFile{.exchange_code = code}.bytes());
    r = read({"--serials"});
    EXPECT_EQ(r.status, std::nullopt) << code << ": " << r.err;
  }
  // The same option in a contest whose code has no serial numbers is now a usage error.
  dir.write("HAMDES.DAT", contest::testing::ContestFile{.exchange_code = 9}.bytes());
  r = read({"--serials"});
  EXPECT_EQ(r.status, console::kExitUsage);
  EXPECT_EQ(r.err,
            "logger: option '--serials': this contest has no serial numbers (exchange code 9) "
            "(see 'logger --help')\n");
  // The missing partner is what gets reported here, not the contest, which would refuse --serials
  // as well.
  r = read({"--serial-per-band"});
  EXPECT_EQ(r.status, console::kExitUsage);
  EXPECT_EQ(r.err, "logger: option '--serial-per-band' needs '--serials' (see 'logger --help')\n");
  EXPECT_FALSE(read({}).request.serials);
  // The current directory belongs to the whole process, so the tests that follow would otherwise
  // run in this one's.
  ASSERT_EQ(chdir(was), 0);
  std::free(was);
}

TEST(LoadedAids, ReadsTheListsThatWereAskedFor) {
  console::testing::TempDir dir;
  dir.write("MASTER.SCP", std::string(aids::testing::kMasterList));
  dir.write("cty.dat", std::string(aids::testing::kCountryFile));
  std::string error;
  AidRequest request;
  // A request for nothing still loads: the result is an object whose aids are null or off. A null
  // result is kept for failure.
  std::unique_ptr<LoadedAids> none = LoadedAids::load(request, error);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->aids().master_list, nullptr);
  EXPECT_EQ(none->aids().countries, nullptr);
  EXPECT_EQ(none->aids().rig, nullptr);
  EXPECT_FALSE(none->aids().rate);
  EXPECT_FALSE(none->aids().follow_rig);

  request.master_list = dir.file("MASTER.SCP");
  request.country_file = dir.file("cty.dat");
  const std::unique_ptr<LoadedAids> both = LoadedAids::load(request, error);
  ASSERT_NE(both, nullptr) << error;
  EXPECT_EQ(error, "");
  ASSERT_NE(both->aids().master_list, nullptr);
  // This count and the one for the countries are those of the shared test data, and change with
  // it.
  EXPECT_EQ(both->aids().master_list->size(), 10u);
  ASSERT_NE(both->aids().countries, nullptr);
  EXPECT_EQ(both->aids().countries->countries().size(), 5u);
  EXPECT_EQ(both->aids().rig, nullptr);

  // Cleared so that the lists asked for above are not loaded again; the rate alone needs neither a
  // file nor a rig.
  request = AidRequest{};
  request.rate = true;
  const std::unique_ptr<LoadedAids> rate = LoadedAids::load(request, error);
  ASSERT_NE(rate, nullptr) << error;
  EXPECT_TRUE(rate->aids().rate);
  EXPECT_FALSE(rate->aids().follow_rig);
}

// A file that cannot be read, holds nothing of its kind or has a line that
// is not is refused with a line naming it, whichever of the two it is: a
// list that was cut, damaged or given for the other is never half used.
TEST(LoadedAids, AFileThatWillNotDoIsRefusedWithALineNamingIt) {
  console::testing::TempDir dir;
  dir.write("MASTER.SCP", std::string(aids::testing::kMasterList));
  dir.write("cty.dat", std::string(aids::testing::kCountryFile));
  // Readable, but a comment counts as no entry, so it is refused as either kind of list.
  dir.write("empty", "# nothing but a comment\n");
  dir.write("damaged.scp", "K2AB\nW1AW\nK2 AB\nN2AB\nK-2\n");
  // The bad country follows a good list, and its line is counted from the top of the file; the 12
  // expected below moves if the shared list gains or loses a line.
  dir.write("damaged.dat", std::string(aids::testing::kCountryFile) +
                               "Nowhere:  05:  08:  XX:  1.0:  2.0:  0.0:  QQ:\n    QQ;\n");
  // A null name leaves that option out of the request. The name "." stands for the directory
  // itself, which exists but cannot be read as a file.
  const struct {
    const char* scp;
    const char* cty;
    std::string error;
  } cases[] = {
      {"missing", nullptr, "cannot read " + dir.file("missing") + ": No such file or directory"},
      {nullptr, "missing", "cannot read " + dir.file("missing") + ": No such file or directory"},
      {".", nullptr, "cannot read " + dir.file(".") + ": Is a directory"},
      {"empty", nullptr, dir.file("empty") + " holds no call"},
      {nullptr, "empty", dir.file("empty") + " holds no country"},
      {"damaged.scp", nullptr, dir.file("damaged.scp") + " line 3: not a call sign (and 1 more)"},
      {nullptr, "damaged.dat",
       dir.file("damaged.dat") + " line 12: continent \"XX\" is not one of AF AN AS EU NA OC SA"},
      // The master list refused first, before the country file is read.
      {"empty", "missing", dir.file("empty") + " holds no call"},
      {"MASTER.SCP", "damaged.dat",
       dir.file("damaged.dat") + " line 12: continent \"XX\" is not one of AF AN AS EU NA OC SA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    AidRequest request;
    if (c.scp) request.master_list = dir.file(c.scp);
    if (c.cty) request.country_file = dir.file(c.cty);
    std::string error;
    // Both signs of failure are checked: the null result, and a message that is the same to the
    // letter.
    EXPECT_EQ(LoadedAids::load(request, error), nullptr);
    EXPECT_EQ(error, c.error);
  }

  // The two files given the wrong way round.
  AidRequest swapped;
  swapped.master_list = dir.file("cty.dat");
  std::string error;
  EXPECT_EQ(LoadedAids::load(swapped, error), nullptr);
  // Searching from position 0, rfind() can match only at the start. The message has to begin with
  // the file's name, so "cannot read ..." would not pass: the file was read and its content
  // refused.
  EXPECT_EQ(error.rfind(dir.file("cty.dat") + " ", 0), 0u) << error;
  // Without this the master list, still wrong, would be refused first and the country file never
  // reached.
  swapped = {};
  swapped.country_file = dir.file("MASTER.SCP");
  EXPECT_EQ(LoadedAids::load(swapped, error), nullptr);
  EXPECT_EQ(error.rfind(dir.file("MASTER.SCP") + " ", 0), 0u) << error;
}

TEST(LoadedAids, TheHistoryAndTheMessagesAreReadAndTheKeyerConnected) {
  console::testing::TempDir dir;
  dir.write("history.txt", "W1AW,CT\nK2XX,NNJ\n");
  dir.write("cw.txt", "1 CQ {MYCALL}\n2 {CALL} {EXCH}\n");
  dir.write("bad.txt", "1 CQ {MYCALL}\n2 {NR}\n");
  dir.write("bad-history.txt", "W1AW,CT\nK2 XX,NNJ\n");
  AidRequest request;
  request.history = dir.file("history.txt");
  // The discard port: no keyer of the machine is sent anything.
  request.cw = aids::CwAddress{"127.0.0.1", 9};
  request.my_call = "K2XX";
  request.my_exchange = "1D NNJ";
  std::string error;
  std::unique_ptr<LoadedAids> loaded = LoadedAids::load(request, error);
  ASSERT_NE(loaded, nullptr) << error;
  ASSERT_NE(loaded->history(), nullptr);
  EXPECT_EQ(loaded->history()->exchange_of("W1AW"), "CT");
  ASSERT_NE(loaded->keyer(), nullptr);
  ASSERT_NE(loaded->cw_messages(), nullptr);
  // The built-in messages without a file.
  EXPECT_EQ(loaded->cw_messages()->keyed(2, {.call = "W1AW"}), "W1AW 1D NNJ");
  // The logger gets them all, and the station's call for the messages.
  const OperatingAids on = loaded->aids();
  // The same objects, not copies: aids() hands out pointers into `loaded`.
  EXPECT_EQ(on.keyer, loaded->keyer());
  EXPECT_EQ(on.cw_messages, loaded->cw_messages());
  EXPECT_EQ(on.history, loaded->history());
  EXPECT_EQ(on.my_call, "K2XX");

  request.cw_messages = dir.file("cw.txt");
  // The assignment destroys the earlier LoadedAids, so the pointers held in `on` must not be used
  // from here on.
  loaded = LoadedAids::load(request, error);
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_EQ(loaded->cw_messages()->keyed(1, {.my_call = "K2XX"}), "CQ K2XX");
  // The file gives messages 1 and 2 only, and nothing is filled in for the rest.
  EXPECT_FALSE(loaded->cw_messages()->has(3));

  // Each case pairs one bad file with a good one, so the error can only come from the file it
  // names.
  const struct {
    std::string messages, history, error;
  } refused[] = {
      {"bad.txt", "history.txt",
       dir.file("bad.txt") + " line 2: message 2: {NR} needs serial numbers on"},
      {"cw.txt", "bad-history.txt", dir.file("bad-history.txt") + " line 2: not a call sign"},
      {"missing.txt", "history.txt",
       "cannot read " + dir.file("missing.txt") + ": No such file or directory"},
  };
  for (const auto& r : refused) {
    request.cw_messages = dir.file(r.messages);
    request.history = dir.file(r.history);
    EXPECT_EQ(LoadedAids::load(request, error), nullptr);
    EXPECT_EQ(error, r.error);
  }
  // With serial numbers on, {NR} will do.
  request.cw_messages = dir.file("bad.txt");
  // Put back because the last refused case left the request with a missing messages file and the
  // loop with its own choice of history; only `serials` is to differ from the first refusal.
  request.history = dir.file("history.txt");
  request.serials = true;
  loaded = LoadedAids::load(request, error);
  ASSERT_NE(loaded, nullptr) << error;
  // The serial number is keyed with three digits, 3 as "003".
  EXPECT_EQ(loaded->cw_messages()->keyed(2, {.serial = 3}), "003");

  // Names under .invalid are reserved never to resolve. The files in the request are good by now,
  // so the failure is the host's.
  request.cw = aids::CwAddress{"no-such-host.invalid", 6789};
  EXPECT_EQ(LoadedAids::load(request, error), nullptr);
  // Only the beginning is compared, since the reason after it is the resolver's and differs
  // between systems.
  EXPECT_TRUE(error.starts_with("cannot find the keyer's host no-such-host.invalid: ")) << error;
}

}  // namespace
}  // namespace logger
