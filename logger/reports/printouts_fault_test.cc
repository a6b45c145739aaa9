// Fault sweep of the printouts (ESC L, ESC D, ESC W) through the whole
// logger: a printer status failure at byte after byte of each printout, and
// each disk failure at each write of the printer spool file. The logger must
// end with the report the failure selects, every file closed, the band log
// file and the contest file untouched, and the spool holding the start of
// the printout and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "console/testing/fault_sweep.h"
#include "logger/run_logger.h"
#include "logger/testing/band_fixture.h"

namespace logger {
namespace {

using console::testing::TestConsole;
using testing::Record;

const std::vector<const char*> kPrintouts = {"\x1bL",
                                             "\x1b"
                                             "D",
                                             "\x1bW"};

// 60 entries: the chronological log runs to a second page.
std::string band_bytes() {
  std::vector<std::string> records;
  const std::vector<std::string> sections = {"NNJ", "ENY", "WPA", "MDC", "VA"};
  for (int i = 0; i < 60; ++i) {
    Record r{.prefix = i % 2 ? "W1" : "K2",
             .suffix = std::string(1, 'A' + i % 26) + "B" + std::string(1, 'A' + i / 26)};
    r.exchange = sections[static_cast<std::size_t>(i) % sections.size()];
    records.push_back(r.bytes());
  }
  records.push_back(Record{}.marker().bytes());
  return testing::band_log(records);
}

// HAMDES.DAT of the contest: prefix dupe sheets, sections, bands 20 and 40.
std::string contest_file() {
  return contest::testing::ContestFile{.description = "TEST CONTEST",
                                       .dupe_sheet_kind = 1,
                                       .exchange_code = 1,
                                       .bands = {"20", "40"}}
      .bytes();
}

struct Outcome {
  int status = 0;  // -1: the keys ran out (no program end)
  console::Screen screen;
};

// The logger on band 20 running `keys`, printing through `port`.
Outcome run(TestConsole& t, console::PrinterPort& port, const std::string& keys) {
  t.dir.write("HAMDES.DAT", contest_file());
  t.dir.write("HM20.DAT", band_bytes());
  console::Console con{t.keys, t.display, t.clock, t.disk, port};
  t.keys.type("20\r" + keys);
  Outcome o;
  try {
    o.status = run_logger(con);
  } catch (const console::testing::KeysExhausted&) {
    o.status = -1;
  }
  o.screen = con.screen;
  return o;
}

// The fault-free printout's length in bytes.
std::size_t clean_length(const std::string& keys) {
  TestConsole t;
  EXPECT_EQ(run(t, t.printer, keys).status, -1);
  return t.printer.bytes().size();
}

// Every byte of the first 60, then about 60 more spread to the last.
std::vector<int> sample_bytes(std::size_t length) {
  std::vector<int> at;
  const int n = static_cast<int>(length);
  for (int i = 1; i <= std::min(n, 60); ++i) at.push_back(i);
  for (int i = 61; i < n; i += std::max(1, (n - 60) / 60)) at.push_back(i);
  if (n > 60) at.push_back(n);
  return at;
}

void expect_untouched(const TestConsole& t) {
  EXPECT_EQ(t.dir.read("HM20.DAT"), band_bytes());
  EXPECT_EQ(t.dir.read("HAMDES.DAT"), contest_file());
}

TEST(PrintoutFaultSweep, PrinterStatusFailureAtEachByte) {
  struct Status {
    console::Error error;
    std::string message;
  };
  const std::vector<Status> statuses = {{console::Error::kDeviceTimeout, "Device Timeout"},
                                        {console::Error::kOutOfPaper, "Out of Paper"},
                                        {console::Error::kDeviceFault, "Device Fault"}};
  for (const std::string keys : kPrintouts) {
    const std::size_t length = clean_length(keys);
    ASSERT_GT(length, 100u) << keys.substr(1);
    for (const int nth : sample_bytes(length)) {
      for (const Status& s : statuses) {
        SCOPED_TRACE("ESC " + keys.substr(1) + ": " + s.message + " at byte " +
                     std::to_string(nth));
        TestConsole t;
        t.printer.fail_at(nth, s.error);
        const Outcome o = run(t, t.printer, keys);
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(console::testing::shows_report(o.screen, s.message))
            << ::testing::PrintToString(o.screen);
        EXPECT_EQ(t.printer.bytes().size(), static_cast<std::size_t>(nth - 1));
        EXPECT_EQ(t.disk.open_files(), 0);
        expect_untouched(t);
      }
    }
  }
}

TEST(PrintoutFaultSweep, SpoolFileFailureAtEachWrite) {
  for (const std::string keys : kPrintouts) {
    std::string whole;
    int writes = 0;
    {
      TestConsole t;
      console::SpoolPrinterPort spool(t.disk);
      ASSERT_EQ(run(t, spool, keys).status, -1);
      spool.flush();
      whole = t.dir.read("LPT1.TXT");
      writes = t.disk.writes();
    }
    ASSERT_GT(writes, 2) << keys.substr(1);
    SCOPED_TRACE("ESC " + keys.substr(1));
    console::testing::sweep_disk_faults(
        {.writes = writes},
        [&](const console::testing::InjectedFault& f) {
          TestConsole t;
          Outcome o;
          {
            console::SpoolPrinterPort spool(t.disk);
            f.inject(t.disk);
            o = run(t, spool, keys);
          }
          EXPECT_EQ(o.status, 1);
          const std::string message = f.fault.error == ENOSPC ? "Out of Paper" : "Device Fault";
          EXPECT_TRUE(console::testing::shows_report(o.screen, message))
              << ::testing::PrintToString(o.screen);
          EXPECT_EQ(t.disk.open_files(), 0);
          const std::string spooled = t.dir.read("LPT1.TXT");
          EXPECT_LT(spooled.size(), whole.size());
          EXPECT_EQ(spooled, whole.substr(0, spooled.size()));
          expect_untouched(t);
        },
        console::testing::WriteFailures::kAlone);
  }
}

TEST(PrintoutFaultSweep, SpoolFileThatCannotBeOpened) {
  for (const std::string keys : kPrintouts) {
    SCOPED_TRACE("ESC " + keys.substr(1));
    int opens_before_print = 0;
    {
      TestConsole t;
      console::SpoolPrinterPort spool(t.disk);
      run(t, spool, keys);
      const auto& calls = t.disk.calls();
      for (const auto& call : calls) {
        if (call.rfind("open ", 0) != 0) continue;
        ++opens_before_print;
        if (call == "open LPT1.TXT") break;
      }
    }
    TestConsole t;
    Outcome o;
    {
      console::SpoolPrinterPort spool(t.disk);
      t.disk.fail_open(opens_before_print, EACCES);
      o = run(t, spool, keys);
    }
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(console::testing::shows_report(o.screen, "Device Unavailable"))
        << ::testing::PrintToString(o.screen);
    EXPECT_FALSE(t.dir.exists("LPT1.TXT"));
    expect_untouched(t);
  }
}

}  // namespace
}  // namespace logger
