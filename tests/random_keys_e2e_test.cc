// Random keys through the real terminal: the logger in a pseudo-terminal is
// sent bursts of random keys (characters, control codes, function keys,
// arrows and editing keys, Ctrl-Break, call-like words and Enter, very long
// words) for a bounded time, started again whenever the keys end it. The
// band log file must then be whole: its entries before the marker are
// well-formed records, the entries it held before are unchanged unless
// the keys may have changed them, and the logger loads it again.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "tests/tmux_session.h"

namespace {

using namespace std::chrono_literals;

using contest::testing::Record;

// An entry logged the day before.
Record old_entry(const std::string& prefix, const std::string& suffix,
                 const std::string& exchange) {
  return {.prefix = prefix,
          .suffix = suffix,
          .exchange = exchange,
          .date = "01-14-85",
          .time = "09:30"};
}

// The entries band 20 holds before the keys: records 1 to 3.
const std::vector<Record> kOldRecords = {old_entry("K2", "AB", "NNJ"), old_entry("W1", "AW", "ENY"),
                                         old_entry("9A1", "AA", "WPA")};
const std::vector<std::string> kOldEntries = {kOldRecords[0].bytes(), kOldRecords[1].bytes(),
                                              kOldRecords[2].bytes()};

void write_contest(const console::testing::TempDir& dir) {
  dir.write("HAMDES.DAT",
            contest::testing::ContestFile{
                .description = "RANDOM KEYS CONTEST", .dupe_sheet_kind = 0, .bands = {"40", "20"}}
                .bytes());
  dir.write("HM20.DAT", contest::testing::band_log_of(kOldRecords));
}

// One burst of random keys: literal text and named keys, as tmux sends them.
class KeyStream {
 public:
  KeyStream(unsigned seed, bool destructive) : rng_(seed), destructive_(destructive) {}

  // Sends about `n` keys into the session.
  void burst(e2e::TmuxSession& s, int n) {
    std::string text;
    auto send_text = [&] {
      if (!text.empty()) s.type(text);
      text.clear();
    };
    for (int i = 0; i < n; ++i) {
      const int pick = roll(100);
      if (pick < 35) {  // printable characters, blanks among them
        text += static_cast<char>(' ' + roll(95));
      } else if (pick < 50) {  // call-like words, values and Enter: commits
        static const char* kWords[] = {"k2abc ", "W1AW ", "599 ", "nnj ", "VE3XYZ/P ",
                                       "9a1aa ", "S123 ", "1A ",  "z05 ", "1234 "};
        text += kWords[roll(10)];
        if (roll(3) == 0) {
          send_text();
          s.press("Enter");
        }
      } else if (pick < 52) {  // a very long word
        text += std::string(static_cast<std::size_t>(80 + roll(300)),
                            'A' + static_cast<char>(roll(26)));
      } else if (pick < 60) {  // Escape and a command letter
        send_text();
        s.press("Escape");
        static const char kSafe[] = "MHNPWLDOSTQZXmhnpwldotqzx9 ";
        static const char kAll[] = "MHNPWLDOSTEUFmhnpwldoteuf9 ";
        const char* letters = destructive_ ? kAll : kSafe;
        text += letters[roll(static_cast<int>(sizeof kSafe) - 1)];
      } else if (pick < 75) {  // function and editing keys
        send_text();
        static const char* kKeys[] = {"F2",     "F3",      "F4",     "F5",   "F6",     "F7",
                                      "F9",     "F10",     "Up",     "Down", "Left",   "Right",
                                      "Home",   "End",     "IC",     "DC",   "C-Home", "C-End",
                                      "C-Left", "C-Right", "BSpace", "Tab",  "Enter",  "PPage"};
        s.press(kKeys[roll(static_cast<int>(sizeof kKeys / sizeof kKeys[0]))]);
        if (destructive_ && roll(10) == 0) s.press("F1");
      } else if (pick < 99) {  // control codes (not Ctrl-C)
        send_text();
        static const char kCtrl[] = "abdefghijklmnopqrstuvwxyz";
        s.press(std::string("C-") + kCtrl[roll(static_cast<int>(sizeof kCtrl) - 1)]);
      } else {  // Ctrl-Break, or the stop command
        send_text();
        s.press(roll(2) == 0 ? "C-c" : "F8");
      }
    }
    send_text();
  }

 private:
  int roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  std::mt19937 rng_;
  bool destructive_;
};

// Records of the band log file up to the marker; a failure if the marker is
// missing or a record is malformed.
std::vector<std::string> entries_of(const std::string& file) {
  std::vector<std::string> entries;
  for (int n = 1;; ++n) {
    const std::string r = contest::testing::record_at(file, n);
    if (r.size() < contest::testing::kRecordBytes) {
      ADD_FAILURE() << "no end-of-log marker after " << entries.size() << " entries";
      return entries;
    }
    if (r[0] == contest::testing::kMarker) return entries;
    const Record fields = contest::testing::record_of_bytes(r);
    EXPECT_EQ(fields.status, ' ') << "record " << n;
    EXPECT_EQ(fields.bytes(), r) << "record " << n << " without its line end";
    // The date is stamped at every commit (the clock stands still); the
    // time may be blank, a manual time not having been typed.
    const std::string mode = fields.mode, date = fields.date;
    EXPECT_TRUE(mode == "PH" || mode == "CW") << "record " << n << ": " << r;
    EXPECT_TRUE(date == "01-15-85" || date == "01-14-85") << "record " << n << ": " << r;
    entries.push_back(r);
    if (entries.size() > 2000) {
      ADD_FAILURE() << "more than 2000 entries";
      return entries;
    }
  }
}

bool shows(const std::vector<std::string>& rows, const std::string& text) {
  for (const auto& r : rows)
    if (r.find(text) != std::string::npos) return true;
  return false;
}

// The logger on band 20. The logging screen is not waited for: a call typed
// with control codes after its slash keeps them in the log, and writing its
// log line in the recent-entries panel acts on them (a form feed clears the
// screen), so the screen need not show it whole.
std::unique_ptr<e2e::TmuxSession> start(const console::testing::TempDir& dir) {
  auto s = std::make_unique<e2e::TmuxSession>(
      "logger", e2e::SessionOptions().in(dir.path()).at_time("1985-01-15 14:02:00"));
  EXPECT_TRUE(s->wait_for_row(23, "ENTER NEW BAND:"));
  s->type("20");
  s->press("Enter");
  s->wait_for(std::string(79, '-'), 2s);
  return s;
}

bool holds_control_codes(const std::vector<std::string>& entries) {
  for (const auto& e : entries)
    for (std::size_t i = 0; i < 53; ++i)
      if (static_cast<uint8_t>(e[i]) < 32) return true;
  return false;
}

// A program end the keys may bring: the stop notice or the break notice;
// anything else (a run-time error report) is a fault.
void expect_key_end(const e2e::TmuxSession& s) {
  const auto rows = s.rows_with_history();
  const bool stop = shows(rows, "STOP at address"), brk = shows(rows, "*Break*");
  EXPECT_TRUE(stop || brk) << "the logger ended otherwise:\n" << s.screen();
}

// Ends the logger wherever the keys left it: Enter closes a prompt that
// reads keys, F8 stops from the main loop, and Ctrl-C breaks off a line
// prompt (in the main loop it is only a typed character).
void end_logger(e2e::TmuxSession& s, bool close_prompt = true) {
  if (close_prompt) s.press("Enter");
  s.press("F8");
  if (!s.wait_for_exit(3s)) {
    s.press("C-c");
    EXPECT_TRUE(s.wait_for_exit());
  }
  if (s.exited()) expect_key_end(s);
}

// Runs bursts for `budget`, then ends the logger; returns
// the band log file's entries.
std::vector<std::string> run_session(unsigned seed, bool destructive,
                                     std::chrono::milliseconds budget) {
  console::testing::TempDir dir;
  write_contest(dir);
  KeyStream keys(seed, destructive);
  auto s = start(dir);
  const auto until = std::chrono::steady_clock::now() + budget;
  while (std::chrono::steady_clock::now() < until && !::testing::Test::HasFatalFailure()) {
    keys.burst(*s, 40);
    // Let the logger take the keys, then see where they left it.
    s->wait_until([](const std::vector<std::string>&) { return false; }, 100ms);
    if (s->exited()) {
      expect_key_end(*s);
      s = start(dir);
      continue;
    }
    const auto rows = s->rows();
    if (shows(rows, "ENTER NEW BAND:") && !shows(rows, std::string(79, '-'))) {
      s->press("Escape");  // the band prompt after a new-band command
      s->type("20");
      s->press("Enter");
      s->wait_for(std::string(79, '-'), 2s);
    }
  }
  end_logger(*s);
  const std::vector<std::string> entries = entries_of(dir.read("HM20.DAT"));

  // The logger loads the file again and stops at F8 (a failing load would
  // end it with a report); the recent-entries panel ends with the last
  // entry's number on row 14.
  auto again = start(dir);
  if (!entries.empty() && !holds_control_codes(entries)) {
    const std::string number = std::to_string(entries.size());
    EXPECT_TRUE(again->wait_until(
        [&](const std::vector<std::string>& rows) {
          return rows.size() >= 14 && rows[13].find(" " + number + "  ") == 0;
        },
        5s))
        << "entry " << number << " not on row 14:\n"
        << again->screen();
  }
  end_logger(*again, false);
  EXPECT_EQ(again->exit_status(), 0) << again->screen();
  return entries;
}

// Without the commands that delete, undo or edit entries, every entry the
// file held stays as it was, and every contact logged is after them.
TEST(RandomKeys, EntriesSurviveRandomKeys) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const auto entries = run_session(seed, false, 6s);
    ASSERT_GE(entries.size(), kOldEntries.size());
    for (std::size_t i = 0; i < kOldEntries.size(); ++i)
      EXPECT_EQ(entries[i], kOldEntries[i]) << "entry " << i + 1;
  }
}

// With every command, deletes, undos and edits among them: the file stays a
// whole band log file that loads.
TEST(RandomKeys, FileStaysWholeUnderEveryCommand) {
  for (const unsigned seed : {11u, 12u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    run_session(seed, true, 6s);
  }
}

}  // namespace
