// Fault sweep of the operations that write the band log file: commit,
// delete, undo and edit, each with each disk failure at each of its writes
// and syncs in turn. The logger must end with the matching report and every
// file closed, and the band log file must load as it was before the
// operation or as the operation leaves it (a lost marker would load as 2000
// entries), with the one state between that a delete cannot avoid.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "console/testing/fault_sweep.h"
#include "console/testing/program_end.h"
#include "logger/logger.h"
#include "logger/start_up.h"
#include "logger/testing/band_fixture.h"

namespace logger {
namespace {

using console::Key;
using console::testing::DiskFault;
using console::testing::InjectedFault;
using testing::BandFixture;
using testing::Record;

struct Operation {
  const char* name;
  std::vector<Key> keys;
};

std::vector<Key> keys_of(const std::string& text) {
  std::vector<Key> k;
  for (const char c : text) k.push_back(Key::character(static_cast<uint8_t>(c)));
  return k;
}

std::vector<Operation> operations() {
  std::vector<Key> edit = keys_of(
      "\x1b"
      "F2\r");
  for (int i = 0; i < 6; ++i) edit.push_back(Key::of(Key::Code::kRight));
  for (const Key& k : keys_of("ZZA\r")) edit.push_back(k);
  return {
      {"commit", keys_of("W9XYZ 599 ENY\r")},
      {"two commits", keys_of("W9XYZ 599 ENY\rK7QQ 579 WPA\r")},
      {"delete of entry 2", keys_of("\x1b"
                                    "E2\r")},
      {"delete of the last entry", keys_of("\x1b"
                                           "E5\r")},
      {"undo", keys_of("\x1bU")},
      {"edit of entry 2", edit},
  };
}

const std::vector<Record> kEntries = {{.prefix = "K2", .suffix = "AB"},
                                      {.prefix = "W1", .suffix = "AW", .exchange = "ENY"},
                                      {.prefix = "N2", .suffix = "BB"},
                                      {.prefix = "K1", .suffix = "CC", .exchange = "WPA"},
                                      {.prefix = "W2", .suffix = "DD"}};

// The entries the band log file loads as, by the logger's own start-up on
// the directory of `f`.
std::vector<std::string> loaded(BandFixture& f) {
  // The fixture's logger has ended: its band is free for the start-up.
  f.lg.band.clear();
  console::testing::ScriptedKeys keys;
  keys.type("20\r");
  console::testing::RecordingDisplay display;
  console::testing::CapturePrinterPort printer;
  console::Console con{keys, display, f.tc.clock, f.tc.posix, printer};
  Logger lg(con);
  if (console::testing::end_of([&] { start_up(lg); })) {
    ADD_FAILURE() << "the band log file no longer loads";
    return {};
  }
  std::vector<std::string> lines;
  for (int n = 1; n <= lg.band.last(); ++n) lines.push_back(lg.band.log().line(n).text());
  return lines;
}

std::string listing(const std::vector<std::string>& lines) {
  std::string s = std::to_string(lines.size()) + " entries\n";
  for (std::size_t i = 0; i < lines.size() && i < 12; ++i) s += lines[i] + "\n";
  return s;
}

// Runs the operation on the five entries; returns the exit status as the
// program end gives it (0 when the keys ran out).
int run(BandFixture& f, const Operation& op) {
  f.load_band(kEntries);
  f.define_function_keys();
  for (const Key& k : op.keys) f.tc.keys.press(k);
  return console::run_program(f.tc.console, [&] { f.run(); });
}

struct Whole {
  console::testing::DiskCalls calls;  // of the operation alone
  std::vector<std::string> before, after;
};

Whole whole_run(const Operation& op) {
  Whole w;
  BandFixture f;
  f.load_band(kEntries);
  w.before = loaded(f);
  BandFixture g;
  const console::testing::DiskCalls before = console::testing::disk_calls(g.tc.disk);
  EXPECT_EQ(run(g, op), 0);
  const console::testing::DiskCalls after = console::testing::disk_calls(g.tc.disk);
  w.calls = {after.writes - before.writes, after.syncs - before.syncs};
  w.after = loaded(g);
  EXPECT_NE(w.after, w.before) << op.name;
  return w;
}

void expect_sound_end(BandFixture& f, const Operation& op, const DiskFault& fault,
                      const Whole& whole) {
  EXPECT_EQ(run(f, op), 1);
  EXPECT_TRUE(console::testing::shows_report(f.tc.console.screen, fault.message))
      << ::testing::PrintToString(f.tc.console.screen);
  // Every file is closed; the lock the logger holds on its band is no file.
  EXPECT_EQ(f.tc.disk.open_files(), f.lg.band.locked() ? 1 : 0);
  const std::vector<std::string> now = loaded(f);
  bool known = now == whole.before || now == whole.after;
  // Two commits: the first may be on the disk when the second fails.
  if (!known && std::string(op.name) == "two commits")
    known = now.size() == whole.before.size() + 1 &&
            std::equal(now.begin(), now.end(), whole.after.begin());
  // A delete moves the last entry into the deleted one's record, then
  // writes the marker after the new last entry: between the two writes the
  // last entry stands twice. Every contact is kept, and no order of the two
  // writes avoids a state between (the other one would lose the last entry).
  if (!known && std::string(op.name) == "delete of entry 2") {
    std::vector<std::string> moved = whole.before;
    moved[1] = moved.back();
    known = now == moved;
  }
  EXPECT_TRUE(known) << "loads as\n"
                     << listing(now) << "before:\n"
                     << listing(whole.before) << "after:\n"
                     << listing(whole.after);
}

// One failure of the sweep on a fresh band.
void expect_sound_end_of(const InjectedFault& f, const Operation& op, const Whole& whole) {
  BandFixture fixture;
  f.inject(fixture.tc.disk);
  expect_sound_end(fixture, op, f.fault, whole);
}

TEST(BandLogFaultSweep, EachFailureAtEachWrite) {
  for (const Operation& op : operations()) {
    SCOPED_TRACE(op.name);
    const Whole whole = whole_run(op);
    ASSERT_GE(whole.calls.writes, 1) << op.name;
    console::testing::sweep_disk_faults(
        {.writes = whole.calls.writes},
        [&](const InjectedFault& f) { expect_sound_end_of(f, op, whole); });
  }
}

TEST(BandLogFaultSweep, EachFailureAtEachSync) {
  for (const Operation& op : operations()) {
    SCOPED_TRACE(op.name);
    const Whole whole = whole_run(op);
    ASSERT_GE(whole.calls.syncs, 1) << op.name;
    console::testing::sweep_disk_faults({.syncs = whole.calls.syncs}, [&](const InjectedFault& f) {
      expect_sound_end_of(f, op, whole);
    });
  }
}

}  // namespace
}  // namespace logger
