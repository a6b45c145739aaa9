// The logger's options for the operating aids, and the aids they turn on:
// the lists read and the rig's thread started once, before the terminal is
// taken, for the whole run.
//
//   logger::AidRequest request;
//   console::ProgramDescription program = ...;
//   logger::add_aid_options(program, request);
//   if (auto status = console::read_command_line(argc, argv, program, std::cout, std::cerr))
//     return *status;
//   std::string error;
//   const auto aids = logger::LoadedAids::load(request, error);
//   if (!aids) { /* one line on stderr, exit status 1 */ }
//   ... logger::run_logger(console, aids->aids()) ...
//   if (!aids->stop_rig()) std::_Exit(status);
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "aids/call_history.h"
#include "aids/check_partial.h"
#include "aids/countries.h"
#include "aids/cw_keyer.h"
#include "aids/cw_messages.h"
#include "aids/rig_monitor.h"
#include "console/program_options.h"
#include "logger/aids/operating_aids.h"

namespace logger {

// What the command line asked for; each absent when its option was not
// given.
struct AidRequest {
  std::optional<int> rig_model;             // --rig MODEL, a model hamlib knows
  std::optional<std::string> rig_port;      // --rig-port PORT
  std::optional<std::string> master_list;   // --scp FILE
  std::optional<std::string> country_file;  // --cty FILE
  std::optional<aids::CwAddress> cw;        // --cw HOST[:PORT]
  std::optional<std::string> cw_messages;   // --cw-messages FILE
  std::optional<std::string> my_call;       // --mycall CALL, in upper case
  std::optional<std::string> my_exchange;   // --my-exchange TEXT
  std::optional<std::string> history;       // --history FILE
  // --serials: serial numbers are on (row 3, SERIALS.DAT), so that
  // messages may send them ({NR}).
  bool serials = false;
  bool serial_per_band = false;  // --serial-per-band
  bool rate = false;             // --rate
  bool follow_rig = false;       // --follow-rig
};

// Adds --rig, --rig-port, --follow-rig, --scp, --cty, --rate, --serials
// and --serial-per-band to `program`, each filling in `request` as it is
// read, and the checks that --rig-port and --follow-rig come with --rig,
// --serial-per-band with --serials, and --serials with a contest
// (HAMDES.DAT in the current directory) whose exchange includes serial
// numbers.
// A rig model that is no whole number or that hamlib does not know is a
// usage error.
void add_aid_options(console::ProgramDescription& program, AidRequest& request);

// Adds --cw, --cw-messages, --mycall and --my-exchange (keying through
// cwdaemon) and --history (the call history) to `program`, after
// add_aid_options(), with the checks that --mycall comes with --cw and
// --cw-messages, --mycall and --my-exchange only with it.
void add_keying_options(console::ProgramDescription& program, AidRequest& request);

// The aids of a request, for as long as the program runs.
class LoadedAids {
 public:
  // Reads the master list, the country file, the call history and the
  // messages (the built-in ones without a file), connects the keyer and
  // starts the rig's thread. Nothing, with `error` set to a one-line message naming the
  // file, when a file cannot be read, holds nothing of its kind, or has a
  // line that is not (a wrong file given, or one cut or damaged): an aid
  // that shows half a file would mislead the operator.
  static std::unique_ptr<LoadedAids> load(const AidRequest& request, std::string& error);

  // The aids for the logger; they live as long as this.
  OperatingAids aids() const;
  // Keying and the call history, each null when its option was not given;
  // they live as long as this. The keyer's fd is for the key wait.
  aids::CwKeyer* keyer() const { return keyer_.get(); }
  const aids::CwMessages* cw_messages() const { return cw_messages_ ? &*cw_messages_ : nullptr; }
  const aids::CallHistory* history() const { return history_ ? &*history_ : nullptr; }

  // Stops the rig's thread, if there is one (RigMonitor::stop()); false
  // when it is stuck in hamlib, so that the program must end without it.
  bool stop_rig();

 private:
  LoadedAids() = default;
  std::optional<aids::MasterList> master_list_;
  std::optional<aids::Countries> countries_;
  std::optional<aids::CallHistory> history_;
  std::optional<aids::CwMessages> cw_messages_;
  std::unique_ptr<aids::CwKeyer> keyer_;
  std::unique_ptr<aids::RigMonitor> rig_;
  std::string my_call_;
  bool rate_ = false;
  bool serials_ = false, serial_per_band_ = false;
  bool follow_rig_ = false;
};

}  // namespace logger
