/*
 * Turns the command line options of the operating aids into loaded, running helpers for the
 * logger. The option handlers write what they accept into an AidRequest, and the program's check
 * then refuses combinations that make no sense together. LoadedAids::load opens the files, the CW
 * keyer and the rig monitor that the request names, and aids() hands out plain pointers to them.
 * Errors travel as text, an empty string meaning success. add_aid_options has to run before
 * add_keying_options, because the first sets the program's check outright and the second chains
 * onto it.
 */
#include "logger/aids/aid_options.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <string_view>
#include <system_error>

#include "console/ascii.h"
#include "console/disk.h"
#include "console/errors.h"
#include "console/files.h"
#include "contest/contest_file.h"

namespace logger {
namespace {

// hamlib lists its models with `rigctl -l`.
constexpr std::string_view kModelHint = " (rigctl -l lists them)";

// Returns an empty string when the number is taken, else the usage error; model keeps its old
// value on every error.
std::string take_rig_model(const std::string& value, std::optional<int>& model) {
  int number = 0;
  const char* end = value.data() + value.size();
  const auto [stop, status] = std::from_chars(value.data(), end, number);
  // The whole value must be one positive int: "2x" stops before the end, "-1" parses but is not
  // above zero, "+2" fails because from_chars takes no plus sign, and a number too large for int
  // comes back with an error status.
  if (value.empty() || status != std::errc() || stop != end || number <= 0)
    return "option '--rig': '" + value + "' is no hamlib rig model number" +
           std::string(kModelHint);
  // hamlib is loaded here, before the terminal is taken: a run without
  // --rig never maps it.
  std::string why;
  if (!aids::hamlib_loads(why))
    return "option '--rig': hamlib cannot be loaded (" + why +
           "); the rig needs Debian's libhamlib4 installed";
  // hamlib 4.5 ends the program when a model it lacks is opened twice, so
  // only a model it knows goes on.
  if (!aids::rig_model_known(number))
    return "option '--rig': hamlib knows no rig model " + value + std::string(kModelHint);
  model = number;
  return "";
}

// Tests only that a name was given; the file itself is opened later, in LoadedAids::load.
std::string take_file(const std::string& option, const std::string& value,
                      std::optional<std::string>& path) {
  if (value.empty()) return "option '--" + option + "' needs a file name";
  path = value;
  return "";
}

// Stores the call in upper case, so "k2abc/p" is kept as "K2ABC/P", while the error quotes it as
// typed.
std::string take_call(const std::string& value, std::optional<std::string>& call) {
  const std::string upper = console::ascii_upper(value);
  // The test for empty is needed because all_of is true for an empty range.
  if (upper.empty() || !std::all_of(upper.begin(), upper.end(), aids::is_call_char))
    return "option '--mycall': '" + value + "' is no call sign (letters, digits and '/')";
  call = upper;
  return "";
}

// --serials in a contest without serial numbers in its exchange: the
// usage error, or nothing. A contest description file that cannot be read
// is left to the start-up, which reports it as ever.
std::string check_serials_contest() {
  // The contest description file is looked for in the current directory.
  console::PosixDisk disk(".");
  console::Files files(disk);
  int16_t code = 0;
  try {
    code = contest::read_whole(files).exchange_code;
  } catch (const console::ProgramEnd&) {
    return "";
  }
  if (contest::includes_kind(code, contest::kSerialNumbers)) return "";
  return "option '--serials': this contest has no serial numbers (exchange code " +
         std::to_string(code) + ")";
}

// Chains a further check after the program's own.
void add_check(console::ProgramDescription& program, std::function<std::string()> check) {
  // The old check is moved into the new lambda before the assignment replaces it, so each call of
  // add_check wraps the checks set earlier and the oldest runs first.
  program.check = [before = std::move(program.check), check = std::move(check)] {
    // A program without a check holds an empty std::function, and calling that would throw. The
    // added check runs only when the earlier ones found nothing, so the user sees one error at a
    // time.
    std::string error = before ? before() : "";
    return error.empty() ? check() : error;
  };
}

}  // namespace

// The handlers and the check keep a reference to request, so it must outlive every use of
// program's options and check.
void add_aid_options(console::ProgramDescription& program, AidRequest& request) {
  program.options.push_back(
      {"rig", 0, "MODEL",
       "read the rig's frequency and mode through hamlib:\n"
       "MODEL is its rig model number (rigctl -l lists\n"
       "them; 2 is a rigctld on the network)",
       [&request](const std::string& v) { return take_rig_model(v, request.rig_model); }});
  program.options.push_back({"rig-port", 0, "PORT",
                             "the rig's port: a serial device (/dev/ttyUSB0),\n"
                             "or HOST:PORT of a rigctld for model 2\n"
                             "(127.0.0.1:4532)",
                             [&request](const std::string& v) {
                               // Stored as typed; whether a rig was named too is left to the check
                               // below, since a handler sees only its own value and the options
                               // may come in either order.
                               request.rig_port = v;
                               return std::string();
                             }});
  program.options.push_back({"follow-rig", 0, "",
                             "change to the band of the contest that the rig\n"
                             "is tuned to, as F5 and the band typed would",
                             [&request](const std::string&) {
                               request.follow_rig = true;
                               return std::string();
                             }});
  program.options.push_back(
      {"scp", 0, "FILE",
       "check partial: show the calls of the master list\n"
       "FILE (MASTER.SCP) holding what is typed of a call",
       [&request](const std::string& v) { return take_file("scp", v, request.master_list); }});
  program.options.push_back(
      {"cty", 0, "FILE",
       "show the country of each call by the country file\n"
       "FILE (cty.dat)",
       [&request](const std::string& v) { return take_file("cty", v, request.country_file); }});
  program.options.push_back({"rate", 0, "",
                             "show the contest's contacts of the last 10 and\n"
                             "60 minutes as hourly rates",
                             [&request](const std::string&) {
                               request.rate = true;
                               return std::string();
                             }});
  program.options.push_back({"serials", 0, "",
                             "in a contest with serial numbers: show the number to\n"
                             "send on the logging screen and keep the numbers\n"
                             "given in SERIALS.DAT, one sequence for the contest",
                             [&request](const std::string&) {
                               request.serials = true;
                               return std::string();
                             }});
  program.options.push_back({"serial-per-band", 0, "",
                             "with --serials: a sequence of its own on each band",
                             [&request](const std::string&) {
                               request.serial_per_band = true;
                               return std::string();
                             }});
  // Replaces whatever check the program had, without chaining it.
  program.check = [&request]() -> std::string {
    // These test whether the option was given, not what it holds, so an empty --rig-port still
    // asks for --rig.
    if (request.rig_port && !request.rig_model) return "option '--rig-port' needs '--rig'";
    if (request.follow_rig && !request.rig_model) return "option '--follow-rig' needs '--rig'";
    if (request.serial_per_band && !request.serials)
      return "option '--serial-per-band' needs '--serials'";
    // Comes after the pairings, so the contest file is read only when --serials was given and they
    // hold.
    if (request.serials) return check_serials_contest();
    return "";
  };
}

void add_keying_options(console::ProgramDescription& program, AidRequest& request) {
  program.options.push_back({"cw", 0, "HOST:PORT",
                             "key CW messages through the cwdaemon at HOST\n"
                             "(PORT 6789 when not given); needs --mycall",
                             [&request](const std::string& v) {
                               std::string error;
                               request.cw = aids::parse_cw_address(v, error);
                               // The error text, not the parsed address, decides whether the
                               // option is accepted.
                               return error.empty() ? "" : "option '--cw': " + error;
                             }});
  program.options.push_back({"cw-messages", 0, "FILE",
                             "the CW messages 1 to 9 from FILE (lines \"N text\")\n"
                             "instead of the built-in ones",
                             [&request](const std::string& v) {
                               return take_file("cw-messages", v, request.cw_messages);
                             }});
  program.options.push_back(
      {"mycall", 0, "CALL", "the station's call sign, keyed for {MYCALL}",
       [&request](const std::string& v) { return take_call(v, request.my_call); }});
  program.options.push_back({"my-exchange", 0, "TEXT",
                             "what the station sends, keyed for {EXCH}\n"
                             "(\"5NN {NR}\", \"1D NNJ\")",
                             [&request](const std::string& v) {
                               // Refusing an empty text here means that a stored exchange always
                               // has something in it.
                               if (v.empty())
                                 return std::string("option '--my-exchange' needs a text");
                               request.my_exchange = v;
                               return std::string();
                             }});
  program.options.push_back(
      {"history", 0, "FILE",
       "show the exchange each call sent before, from the\n"
       "call history FILE (lines \"CALL,EXCHANGE\")",
       [&request](const std::string& v) { return take_file("history", v, request.history); }});
  // With --cw only the call sign is required. Without it the other keying options are refused, the
  // first match being reported: --cw-messages and --mycall together name --cw-messages. --history
  // stands alone and needs neither.
  add_check(program, [&request]() -> std::string {
    if (request.cw && !request.my_call) return "option '--cw' needs '--mycall'";
    if (request.cw) return "";
    if (request.cw_messages) return "option '--cw-messages' needs '--cw'";
    if (request.my_call) return "option '--mycall' needs '--cw'";
    if (request.my_exchange) return "option '--my-exchange' needs '--cw'";
    return "";
  });
}

// Gives the loaded aids with error empty, or null with the reason in error; whatever was loaded
// before a failure is released with the unique_ptr.
std::unique_ptr<LoadedAids> LoadedAids::load(const AidRequest& request, std::string& error) {
  error.clear();
  std::unique_ptr<LoadedAids> loaded(new LoadedAids);
  if (request.master_list) {
    loaded->master_list_ = aids::MasterList::load(*request.master_list, error);
    if (!loaded->master_list_) return nullptr;
    // A file that could be read may still have bad lines; a summary of them refuses the run just
    // as an unreadable file does. The country file and the call history follow the same rule.
    error = loaded->master_list_->problems().summary(*request.master_list);
    if (!error.empty()) return nullptr;
  }
  if (request.country_file) {
    loaded->countries_ = aids::Countries::load(*request.country_file, error);
    if (!loaded->countries_) return nullptr;
    error = loaded->countries_->problems().summary(*request.country_file);
    if (!error.empty()) return nullptr;
  }
  if (request.history) {
    loaded->history_ = aids::CallHistory::load(*request.history, error);
    if (!loaded->history_) return nullptr;
    error = loaded->history_->problems().summary(*request.history);
    if (!error.empty()) return nullptr;
  }
  if (request.cw) {
    const aids::CwMessageSetup setup{.my_exchange = request.my_exchange,
                                     .serials = request.serials};
    // The messages are made before the keyer connects, so a refused message file is reported
    // without a connection being opened.
    loaded->cw_messages_ = request.cw_messages
                               ? aids::CwMessages::load(*request.cw_messages, setup, error)
                               : aids::CwMessages::defaults(setup, error);
    if (!loaded->cw_messages_) return nullptr;
    loaded->keyer_ = aids::CwKeyer::connect(*request.cw, error);
    if (!loaded->keyer_) return nullptr;
    loaded->my_call_ = request.my_call.value_or("");
  }
  loaded->rate_ = request.rate;
  loaded->serials_ = request.serials;
  loaded->serial_per_band_ = request.serial_per_band;
  loaded->follow_rig_ = request.follow_rig;
  // The rig last: nothing is started for a run that a file refuses.
  if (request.rig_model) {
    aids::RigSettings settings;
    settings.model = *request.rig_model;
    settings.port = request.rig_port.value_or("");
    loaded->rig_ = std::make_unique<aids::RigMonitor>(settings);
  }
  return loaded;
}

// The pointers lead into this object, which must therefore outlive the OperatingAids it returns.
OperatingAids LoadedAids::aids() const {
  OperatingAids on;
  if (master_list_) on.master_list = &*master_list_;
  if (countries_) on.countries = &*countries_;
  on.rig = rig_.get();
  // load sets the messages before the keyer and gives up if either fails, so a keyer here means
  // that cw_messages_ can be dereferenced.
  if (keyer_) {
    on.keyer = keyer_.get();
    on.cw_messages = &*cw_messages_;
    on.my_call = my_call_;
  }
  if (history_) on.history = &*history_;
  on.rate = rate_;
  on.serials = serials_;
  on.serial_per_band = serial_per_band_;
  on.follow_rig = follow_rig_;
  return on;
}

// Without a rig there is nothing to stop and the answer is true; the null test comes first so that
// stop is not called on a null pointer.
bool LoadedAids::stop_rig() { return rig_ == nullptr || rig_->stop(); }

}  // namespace logger
