// A contest directory made by the programs' own code: HAMDES.DAT written by
// the contest description writer, each band log file created with its
// marker as contest_setup creates it, and contacts logged by the logger's
// commit (and removed by its delete), on a fixed clock.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "contest/band_log.h"
#include "contest/contest_file.h"
#include "contest/testing/file_bytes.h"
#include "export/command_line.h"
#include "logger/commands/commit.h"
#include "logger/entry/call_check.h"
#include "logger/logger.h"

namespace contest_export::testing {

struct Qso {
  std::string call, rst, exchange;
  std::string mode = "PH";
  console::DateTime when{1985, 1, 15, 14, 2, 0, 0};
  std::string op = "";
};

class ContestDir {
 public:
  ContestDir(int exchange_code, const std::vector<std::string>& bands,
             const std::string& description = "TEST CONTEST") {
    console::Files& files = tc.console.files;
    contest::Writer w(files);
    w.description(description);
    w.number(0);
    w.number(static_cast<float>(exchange_code));
    w.text("SECT");
    w.text("NAME");
    w.text("QTH");
    for (const std::string& b : bands) w.text(b);
    w.close();
    const contest::Settings settings = contest::read_whole(files);
    for (const std::string& b : bands) {
      const std::string name = contest::band_log_file_name(b);
      contest::open_band_log(files, 1, name);
      contest::write_empty_log(files, 1);
      files.close(1);
      auto lg = std::make_unique<logger::Logger>(tc.console);
      lg->settings = settings;
      lg->band.take(name, settings.description);
      lg->band.load(settings.suffix_dupe_sheets(), [](int) {});
      loggers_[b] = std::move(lg);
    }
  }

  logger::Logger& band(const std::string& b) { return *loggers_.at(b); }

  // Logs one contact on `b` as the logger commits it after Enter.
  void log(const std::string& b, const Qso& q) {
    logger::Logger& lg = band(b);
    int digits = 0;
    for (const char c : q.call) {
      if (c == '/') break;
      if (c >= '0' && c <= '9') ++digits;
    }
    const logger::CallSplit split = logger::split_call(q.call, digits);
    ASSERT_EQ(split.outcome, logger::CallSplit::Outcome::kSearch) << q.call;
    lg.entry.contact.prefix = split.prefix;
    lg.entry.contact.suffix = split.suffix;
    lg.entry.contact.rst = padded(q.rst);
    lg.entry.contact.exchange = padded(q.exchange);
    lg.modes.mode = q.mode;
    lg.modes.operator_call = q.op;
    tc.clock.set(q.when);
    lg.band.reopen_for_commit();
    logger::commit(lg.settings, lg.modes, tc.clock, lg.band, lg.entry.contact, lg.screen);
  }

  // A contact logged in MANUAL time mode with manual time `time` ("" for
  // none typed yet).
  void log_manual(const std::string& b, const Qso& q, const std::string& time) {
    logger::Logger& lg = band(b);
    lg.modes.manual_time = true;
    lg.entry.contact.time = time;
    log(b, q);
    lg.modes.manual_time = false;
  }

  // The delete command on entry n of band b.
  void remove(const std::string& b, int n) { band(b).band.remove(band(b).band.reopen(), n); }

  // Overwrites bytes of entry n's record in band b's file, from `offset`
  // within the record, as an editor of the file would.
  void patch(const std::string& b, int n, std::size_t offset, const std::string& bytes) {
    const std::string name = contest::band_log_file_name(b);
    std::string file = tc.dir.read(name);
    file.replace(static_cast<std::size_t>(n - 1) * contest::testing::kRecordBytes + offset,
                 bytes.size(), bytes);
    tc.dir.write(name, file);
  }

  // Every file of the directory with its bytes.
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : tc.dir.names()) files[name] = tc.dir.read(name);
    return files;
  }

  struct Run {
    int status;
    std::string out, err;
  };
  // log_export in this directory; the contest's files must come out as
  // they went in.
  Run run(std::vector<std::string> args, const Timestamp& now = {2026, 12, 20, 3, 54, 7}) {
    const auto before = snapshot();
    args.push_back("--dir");
    args.push_back(tc.dir.path());
    std::ostringstream out, err;
    const int status = run_log_export(args, out, err, now);
    EXPECT_EQ(snapshot(), before) << "the export changed the contest directory";
    return {status, out.str(), err.str()};
  }

  console::testing::TestConsole tc;

 private:
  static std::string padded(std::string s) {
    if (s.size() < 4) s.resize(4, ' ');
    return s;
  }
  std::map<std::string, std::unique_ptr<logger::Logger>> loggers_;
};

// Lines joined with CR LF after each.
inline std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

}  // namespace contest_export::testing
