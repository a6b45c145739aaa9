#include "logger/aids/aid_options.h"

#include <charconv>
#include <string_view>
#include <system_error>

#include "console/disk.h"
#include "console/errors.h"
#include "console/files.h"
#include "contest/contest_file.h"

namespace logger {
namespace {

// hamlib lists its models with `rigctl -l`.
constexpr std::string_view kModelHint = " (rigctl -l lists them)";

std::string take_rig_model(const std::string& value, std::optional<int>& model) {
  int number = 0;
  const char* end = value.data() + value.size();
  const auto [stop, status] = std::from_chars(value.data(), end, number);
  if (value.empty() || status != std::errc() || stop != end || number <= 0)
    return "option '--rig': '" + value + "' is no hamlib rig model number" +
           std::string(kModelHint);
  // hamlib 4.5 ends the program when a model it lacks is opened twice, so
  // only a model it knows goes on.
  if (!aids::rig_model_known(number))
    return "option '--rig': hamlib knows no rig model " + value + std::string(kModelHint);
  model = number;
  return "";
}

std::string take_file(const std::string& option, const std::string& value,
                      std::optional<std::string>& path) {
  if (value.empty()) return "option '--" + option + "' needs a file name";
  path = value;
  return "";
}

// --serials in a contest without serial numbers in its exchange: the
// usage error, or nothing. A contest description file that cannot be read
// is left to the start-up, which reports it as ever.
std::string check_serials_contest() {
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

}  // namespace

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
                               request.rig_port = v;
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
  program.check = [&request]() -> std::string {
    if (request.rig_port && !request.rig_model) return "option '--rig-port' needs '--rig'";
    if (request.serial_per_band && !request.serials)
      return "option '--serial-per-band' needs '--serials'";
    if (request.serials) return check_serials_contest();
    return "";
  };
}

std::unique_ptr<LoadedAids> LoadedAids::load(const AidRequest& request, std::string& error) {
  error.clear();
  std::unique_ptr<LoadedAids> loaded(new LoadedAids);
  if (request.master_list) {
    loaded->master_list_ = aids::MasterList::load(*request.master_list, error);
    if (!loaded->master_list_) return nullptr;
    error = loaded->master_list_->problems().summary(*request.master_list);
    if (!error.empty()) return nullptr;
  }
  if (request.country_file) {
    loaded->countries_ = aids::Countries::load(*request.country_file, error);
    if (!loaded->countries_) return nullptr;
    error = loaded->countries_->problems().summary(*request.country_file);
    if (!error.empty()) return nullptr;
  }
  loaded->serials_ = request.serials;
  loaded->serial_per_band_ = request.serial_per_band;
  // The rig last: nothing is started for a run that a file refuses.
  if (request.rig_model) {
    aids::RigSettings settings;
    settings.model = *request.rig_model;
    settings.port = request.rig_port.value_or("");
    loaded->rig_ = std::make_unique<aids::RigMonitor>(settings);
  }
  return loaded;
}

OperatingAids LoadedAids::aids() const {
  OperatingAids on;
  if (master_list_) on.master_list = &*master_list_;
  if (countries_) on.countries = &*countries_;
  on.rig = rig_.get();
  on.serials = serials_;
  on.serial_per_band = serial_per_band_;
  return on;
}

bool LoadedAids::stop_rig() { return rig_ == nullptr || rig_->stop(); }

}  // namespace logger
