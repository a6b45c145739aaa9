// A contest directory for the export's tests, made from the file layouts
// alone (contest/testing/file_bytes.h), as the programs leave it:
// HAMDES.DAT as contest_setup writes it, each band log file created with
// its marker, and each contact written into its record as the logger's
// commit writes it (and moved by its delete), the time taken from the
// contact's clock reading.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/clock.h"
#include "console/testing/fakes.h"
#include "contest/band_log.h"
#include "contest/contest_file.h"
#include "contest/testing/file_bytes.h"
#include "export/command_line.h"
#include "export/testing/header_warnings.h"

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
             const std::string& description = "TEST CONTEST")
      : exchange_code_(exchange_code) {
    tc.dir.write("HAMDES.DAT", contest::testing::ContestFile{.description = description,
                                                             .dupe_sheet_kind = 0,
                                                             .exchange_code = exchange_code,
                                                             .bands = bands}
                                   .bytes());
    for (const std::string& b : bands)
      tc.dir.write(contest::band_log_file_name(b), contest::testing::kEmptyBandLog);
  }

  // Logs one contact on `b` as the logger commits it after Enter: the entry
  // into the record after the last, the marker after it.
  void log(const std::string& b, const Qso& q) { log_entry(b, q, nullptr); }

  // A contact logged in MANUAL time mode with manual time `time` ("" for
  // none typed yet).
  void log_manual(const std::string& b, const Qso& q, const std::string& time) {
    log_entry(b, q, &time);
  }

  // The delete command on entry n of band b: the last entry moves into
  // record n and the marker into the record the last entry held; the old
  // marker stays after it.
  void remove(const std::string& b, int n) {
    const std::string name = contest::band_log_file_name(b);
    std::string file = tc.dir.read(name);
    const std::vector<std::string> entries = contest::testing::entry_records(file);
    const int last = static_cast<int>(entries.size());
    ASSERT_TRUE(n >= 1 && n <= last) << "no entry " << n;
    std::string marker = entries[static_cast<std::size_t>(last - 1)];
    marker[0] = contest::testing::kMarker;
    put_record(file, n, entries[static_cast<std::size_t>(last - 1)]);
    put_record(file, last, marker);
    tc.dir.write(name, file);
  }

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
  // The record of `q` as the commit writes it, at its place in band b's
  // file: the call split into its prefix (up to its last digit before any
  // '/') and suffix, a '/' among the suffix's first three characters moved
  // to its fourth; the date as MM-DD-YY and the time as HH:MM of the
  // reading rounded to the second, or the manual time when given; in a WPX
  // contest the prefix as the exchange.
  void log_entry(const std::string& b, const Qso& q, const std::string* manual_time) {
    const std::size_t slash = q.call.find('/');
    const std::size_t last_digit =
        q.call.substr(0, std::min<std::size_t>(slash, 4)).find_last_of("0123456789");
    ASSERT_NE(last_digit, std::string::npos) << q.call;
    contest::testing::Record r;
    r.prefix = q.call.substr(0, last_digit + 1);
    r.suffix = q.call.substr(last_digit + 1);
    if (const std::size_t at = r.suffix.find('/'); at < 3) r.suffix.insert(at, 3 - at, ' ');
    r.exchange = exchange_code_ == contest::kWpxPrefixes ? r.prefix : q.exchange;
    r.rst = q.rst;
    r.mode = q.mode;
    const console::DateAndTime now = console::date_and_time_text(q.when);
    r.date = now.date.substr(0, 6) + now.date.substr(8, 2);
    r.time = manual_time != nullptr ? *manual_time : now.time.substr(0, 5);
    r.op = q.op;

    const std::string name = contest::band_log_file_name(b);
    std::string file = tc.dir.read(name);
    const int n = static_cast<int>(contest::testing::entry_records(file).size()) + 1;
    put_record(file, n + 1, r.marker().bytes());
    put_record(file, n, r.bytes());
    tc.dir.write(name, file);
  }

  // Writes record n (from 1) of a band log file's bytes, the file growing
  // in whole blocks.
  static void put_record(std::string& file, int n, const std::string& record) {
    const std::size_t at = static_cast<std::size_t>(n - 1) * contest::testing::kRecordBytes;
    if (file.size() < at + record.size())
      file = contest::testing::blocks(file + std::string(at + record.size() - file.size(), '\0'));
    file.replace(at, record.size(), record);
  }

  int exchange_code_;
};

// The logger's clock reading for a contact at that minute.
inline console::DateTime at(int year, int month, int day, int hour, int minute) {
  return {year, month, day, hour, minute, 0, 0};
}

// Lines joined with CR LF after each.
inline std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

}  // namespace contest_export::testing
