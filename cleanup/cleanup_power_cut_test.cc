// log_cleanup cut off at every step of its disk work, by a kill or by a
// power cut that loses what was not synced (data, and directory entries
// made, renamed or removed but not yet synced), and then run again: after
// the next run the file is either as it was or wholly cleaned, never
// anything else, whatever the file's line ends and length, and whatever
// step of the next run's own put-back a second cut comes at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cleanup/log_cleanup.h"
#include "console/console.h"
#include "console/testing/fakes.h"
#include "console/testing/power_cut_disk.h"
#include "contest/testing/file_bytes.h"

namespace {

using console::testing::PowerCutDisk;
using Keeps = PowerCutDisk::Keeps;

const std::string kFile = "HM20.DAT";
const std::vector<Keeps> kEveryKeeps = {Keeps::kEverything, Keeps::kSyncedOnly,
                                        Keeps::kSyncedDataAndEveryEntry,
                                        Keeps::kEveryDataAndSyncedEntries};

enum class Ends { kCrLf, kLf, kMixed, kLongLines };

// An edited band log of `lines` lines: entries with calls typed in either
// case, lines cut short by the editor, and for kLongLines lines of up to
// 330 characters (those past 255 read as two lines).
std::string edited_log(Ends ends, int lines) {
  std::string out;
  for (int k = 1; k <= lines; ++k) {
    const std::string n = std::to_string(k);
    contest::testing::Record r{.prefix = k % 2 == 0 ? "w1" : "K2",
                               .suffix = "ab" + n,
                               .exchange = k % 3 == 0 ? "nnj" : "ENY",
                               .time = "14:0" + std::to_string(k % 10),
                               .op = k % 5 == 0 ? "n2opr" : ""};
    std::string line = r.text_line();
    line.erase(line.find_last_not_of(' ') + 1);
    if (ends == Ends::kLongLines) line += std::string(static_cast<std::size_t>(k * 37 % 280), 'Q');
    const bool lf = ends == Ends::kLf || (ends == Ends::kMixed && k % 3 != 0);
    out += line + (lf ? "\n" : "\r\n");
  }
  return out;
}

struct Source {
  std::string name;
  std::string bytes;
};

std::vector<Source> every_source() {
  const std::pair<Ends, const char*> kinds[] = {{Ends::kCrLf, "CR LF"},
                                                {Ends::kLf, "LF"},
                                                {Ends::kMixed, "mixed"},
                                                {Ends::kLongLines, "long lines"}};
  std::vector<Source> sources;
  for (const auto& [ends, name] : kinds)
    for (const int lines : {1, 600, 2000})
      sources.push_back(
          {std::string(name) + ", " + std::to_string(lines) + " lines", edited_log(ends, lines)});
  return sources;
}

struct Run {
  int status = 0;
  std::string screen;
};

// One run of the program on `disk`, naming `typed`.
Run run_on(PowerCutDisk& disk, const std::string& typed) {
  console::testing::ScriptedKeys keys;
  console::testing::RecordingDisplay display;
  console::testing::FixedClock clock;
  console::testing::CapturePrinterPort printer;
  console::Console con(keys, display, clock, disk, printer);
  keys.type(typed + "\r");
  Run run;
  run.status = run_cleanup(con);
  for (int r = 1; r <= console::Screen::kRows; ++r) run.screen += con.screen.row_text(r) + "\n";
  return run;
}

bool has_journal(const PowerCutDisk::Files& files) {
  for (const char* name : {"CLEANUP$.TMP", "CLEANUP$.TMP~"})
    if (files.count(name) != 0) return true;
  return false;
}

std::string file_in(const PowerCutDisk::Files& files) {
  const auto it = files.find(kFile);
  return it == files.end() ? "(missing)" : it->second;
}

struct Case {
  const Source& source;
  std::string cleaned;
};

// The next run, which names a file that is not there: it puts back what
// is to be put back and then fails on its own file. The band log file must
// be as it was or wholly cleaned, and no journal is left.
void expect_put_back_by_the_next_run(const Case& c, const PowerCutDisk::Files& left) {
  PowerCutDisk next;
  next.load(left);
  const Run run = run_on(next, "NONE.DAT");
  EXPECT_EQ(run.status, 1) << run.screen;
  const std::string file = file_in(next.left());
  EXPECT_TRUE(file == c.source.bytes || file == c.cleaned) << "neither: " << file.substr(0, 600);
  EXPECT_FALSE(has_journal(next.left())) << run.screen;
  const bool put_back =
      run.screen.find("HM20.DAT PUT BACK AS IT WAS BEFORE AN INTERRUPTED CLEAN-UP") !=
      std::string::npos;
  EXPECT_EQ(put_back, left.count("CLEANUP$.TMP") != 0) << run.screen;
  if (put_back) {
    EXPECT_EQ(file, c.source.bytes);
  }
}

// The run after that, naming the file, cleans it.
void expect_cleaned_by_a_run(const Case& c, const PowerCutDisk::Files& left) {
  PowerCutDisk next;
  next.load(left);
  const Run run = run_on(next, kFile);
  EXPECT_EQ(run.status, 0) << run.screen;
  EXPECT_EQ(file_in(next.left()), c.cleaned);
  EXPECT_FALSE(has_journal(next.left()));
}

// A run on `files` naming `typed`, cut before its step `n` (or, past its
// last step, after its end); what it left.
PowerCutDisk::Files left_by_cut(const PowerCutDisk::Files& files, const std::string& typed, int n,
                                Keeps keeps, bool half_write = false) {
  PowerCutDisk disk;
  disk.load(files);
  disk.cut_before(n, keeps, half_write);
  run_on(disk, typed);
  disk.cut_now(keeps);
  return disk.left();
}

TEST(CleanupPowerCut, EveryCutOfTheRewriteAndOfItsPutBack) {
  for (const Source& source : every_source()) {
    SCOPED_TRACE(source.name);
    PowerCutDisk whole;
    whole.load({{kFile, source.bytes}});
    ASSERT_EQ(run_on(whole, kFile).status, 0);
    const Case c{source, file_in(whole.left())};
    ASSERT_NE(c.cleaned, source.bytes);
    for (int n = 1; n <= whole.steps() + 1; ++n) {
      for (const Keeps keeps : kEveryKeeps) {
        for (const bool half : {false, true}) {
          if (half && !whole.step_was_write(n)) continue;
          SCOPED_TRACE(PowerCutDisk::name_of(keeps) + " before step " + std::to_string(n) +
                       (half ? ", half of its write done" : ""));
          const PowerCutDisk::Files left =
              left_by_cut({{kFile, source.bytes}}, kFile, n, keeps, half);
          const std::string file = file_in(left);
          // Before its journal is on the disk the file is untouched.
          if (left.count("CLEANUP$.TMP") == 0) {
            EXPECT_TRUE(file == source.bytes || file == c.cleaned);
          }
          expect_put_back_by_the_next_run(c, left);
          expect_cleaned_by_a_run(c, left);

          // A second cut, in the next run's put-back.
          if (left.count("CLEANUP$.TMP") == 0) continue;
          PowerCutDisk put_back;
          put_back.load(left);
          run_on(put_back, "NONE.DAT");
          for (int m = 1; m <= put_back.steps() + 1; ++m) {
            for (const Keeps again : kEveryKeeps) {
              SCOPED_TRACE("then " + PowerCutDisk::name_of(again) + " before step " +
                           std::to_string(m) + " of the put-back");
              const PowerCutDisk::Files second = left_by_cut(left, "NONE.DAT", m, again);
              expect_put_back_by_the_next_run(c, second);
            }
          }
        }
      }
    }
  }
}

}  // namespace
