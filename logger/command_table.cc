#include "logger/command_table.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <tuple>
#include <vector>

#include "console/keyboard.h"
#include "logger/aids/cw_keying.h"
#include "logger/aids/operating_aids.h"
#include "logger/commands/edit_entries.h"
#include "logger/commands/small_commands.h"
#include "logger/logger.h"
#include "logger/reports/printouts.h"

namespace logger {
namespace {

constexpr uint8_t kEscape = 27;
constexpr int kFunctionKeys = static_cast<int>(std::tuple_size_v<SoftkeyLabels>);

bool keyer_on(const OperatingAids& aids) { return aids.keyer != nullptr; }

// In the order the key is tested; the first command offered whose key
// matches runs. A second "M" (a dupe sheet by call area) would never be
// reached after the mode toggle and is not offered.
constexpr Command kCommands[] = {
    {.key = CommandKey::key('M'),
     .function_key = 2,
     .label = {.upper = "2: MODE:", .shows = SoftkeyLabel::Lower::kMode},
     .help = "mode PH / CW",
     .run = [](Logger& lg, uint8_t) { toggle_mode(lg.modes, lg.screen); }},
    {.key = CommandKey::key('H'),
     .help = "program terminal user keys",
     .help_row = 4,
     .run = [](Logger& lg, uint8_t) { write_user_key_labels(lg.con.screen); }},
    {.key = CommandKey::key('N'),
     .function_key = 5,
     .label = {.upper = "5:  NEW ", .lower = "  BAND  "},
     .help = "new band",
     .run = [](Logger&, uint8_t) { new_band(); }},
    {.key = CommandKey::key('P'), .help = "nothing", .help_row = 5, .run = [](Logger&, uint8_t) {}},
    {.key = CommandKey::key('E'),
     .help = "delete an entry by number",
     .help_row = 1,
     .run =
         [](Logger& lg, uint8_t) {
           delete_command(lg.band, lg.con.keyboard, lg.screen, lg.serial_numbers());
         }},
    {.key = CommandKey::key('W'),
     .help = "print the prefix tally",
     .help_row = 3,
     .run = [](Logger& lg,
               uint8_t) { print_scoring(lg.band, lg.settings, lg.con.clock, lg.con.printer); }},
    {.key = CommandKey::key('L'),
     .function_key = 3,
     .label = {.upper = "3: PRINT", .lower = "   LOG  "},
     .help = "print the log",
     .run =
         [](Logger& lg, uint8_t) {
           print_chronological_log(lg.band, lg.settings, lg.con.clock, lg.con.printer);
         }},
    {.key = CommandKey::key('D'),
     .function_key = 4,
     .label = {.upper = "4: PRINT", .lower = "  DUPE  "},
     .help = "print the dupe sheet",
     .run = [](Logger& lg,
               uint8_t) { print_dupe_sheet(lg.band, lg.settings, lg.con.clock, lg.con.printer); }},
    {.key = CommandKey::key('O'),
     .function_key = 7,
     .label = {.upper = "7:  NEW ", .lower = "OPERATOR"},
     .help = "new operator call sign",
     .run = [](Logger& lg, uint8_t) { new_operator(lg.modes, lg.con.keyboard, lg.screen); }},
    {.key = CommandKey::key('U'),
     .function_key = 1,
     .label = {.upper = "1: UNDO ", .lower = "  LAST  "},
     .help = "undo the last entry",
     .run =
         [](Logger& lg, uint8_t) {
           undo_command(lg.band, lg.entry.contact, lg.screen, lg.aids.countries,
                        lg.serial_numbers());
         }},
    {.key = CommandKey::key('F'),
     .help = "edit an entry in place",
     .help_row = 2,
     .run =
         [](Logger& lg, uint8_t) {
           edit_command(lg.band, lg.con.keyboard, lg.entry.window, lg.screen, lg.serial_numbers());
         }},
    {.key = CommandKey::key('S'),
     .function_key = 8,
     .label = {.upper = "8: STOP ", .lower = "        "},
     .help = "stop",
     .run = [](Logger& lg, uint8_t) { stop_command(lg.screen); }},
    {.key = CommandKey::key('T'),
     .function_key = 6,
     .label = {.upper = "6: TIME ", .shows = SoftkeyLabel::Lower::kTimeMode},
     .help = "time mode AUTO / MANUAL",
     .run = [](Logger& lg, uint8_t) { toggle_time_mode(lg.modes, lg.screen); }},
    // Keying (--cw), between the keys of a word: the word goes on.
    {.key = CommandKey::keys('1', '9'),
     .help = "key CW message 1-9 (--cw)",
     .help_row = 6,
     .enabled = keyer_on,
     .keeps_word = true,
     .run =
         [](Logger& lg, uint8_t key) {
           const SerialNumbers* serials = lg.serial_numbers();
           key_cw_message(key - '0', lg.aids, lg.modes, lg.entry,
                          serials != nullptr ? serials->shown() : 0, lg.screen);
         }},
    {.key = CommandKey::key('+'),
     .help = "CW 2 WPM faster (--cw)",
     .help_row = 7,
     .enabled = keyer_on,
     .keeps_word = true,
     .run = [](Logger& lg,
               uint8_t) { change_cw_speed(kCwSpeedStep, lg.aids, lg.modes, lg.screen); }},
    {.key = CommandKey::key('-'),
     .help = "CW 2 WPM slower (--cw)",
     .help_row = 8,
     .enabled = keyer_on,
     .keeps_word = true,
     .run = [](Logger& lg,
               uint8_t) { change_cw_speed(-kCwSpeedStep, lg.aids, lg.modes, lg.screen); }},
    {.key = CommandKey::key(kEscape),
     .help = "stop the CW keying (--cw)",
     .help_row = 9,
     .enabled = keyer_on,
     .keeps_word = true,
     .run = [](Logger& lg, uint8_t) { stop_cw(lg.aids, lg.modes, lg.screen); }},
};

// The --help key list: the right-hand column starts at this offset, and a
// left-hand entry leaves at least two blanks before it.
constexpr std::size_t kHelpRightColumn = 40;
constexpr std::size_t kHelpGap = 2;

// The left-hand entry of the help: "  F1  Esc U  " and the help text.
constexpr std::size_t left_help_width(const Command& c) {
  return std::string_view("  F1  Esc U  ").size() + c.help.size();
}

// What the dispatch, the function keys, the labels and the help rely on,
// checked as the table is compiled.
constexpr bool table_is_sound() {
  int help_rows = 0;
  for (const Command& c : kCommands) {
    if (c.run == nullptr || c.help.empty() || c.key.first > c.key.last) return false;
    if (c.function_key == 0) {
      // Typed only: no label, and a row of the help of its own.
      if (!c.label.upper.empty() || c.help_row < 1) return false;
      ++help_rows;
      for (const Command& other : kCommands)
        if (&other != &c && other.function_key == 0 && other.help_row == c.help_row) return false;
      continue;
    }
    // A function key sends Esc and one key, and its label's texts are 8
    // characters that start with the key's number.
    if (c.function_key < 1 || c.function_key > kFunctionKeys || c.key.first != c.key.last ||
        c.help_row != 0 || left_help_width(c) + kHelpGap > kHelpRightColumn)
      return false;
    if (c.label.upper.size() != 8 || c.label.upper[0] != '0' + c.function_key) return false;
    if (c.label.shows == SoftkeyLabel::Lower::kText && c.label.lower.size() != 8) return false;
    for (const Command& other : kCommands)
      if (&other != &c && other.function_key == c.function_key) return false;
  }
  // The help's right-hand rows are 1, 2, ... with none left out.
  for (const Command& c : kCommands)
    if (c.help_row > help_rows) return false;
  return true;
}
static_assert(table_is_sound());

// The command that F`k` sends, if any.
const Command* command_on_function_key(std::span<const Command> table, int k) {
  for (const Command& c : table)
    if (c.function_key == k) return &c;
  return nullptr;
}

}  // namespace

std::string CommandKey::name() const {
  const auto one = [](uint8_t k) { return k == kEscape ? std::string("Esc") : std::string(1, k); };
  return first == last ? one(first) : one(first) + "-" + one(last);
}

std::span<const Command> command_table() { return kCommands; }

bool run_command(std::span<const Command> table, Logger& lg, uint8_t key) {
  for (const Command& c : table) {
    if (c.key.matches(key) && c.offered(lg.aids)) {
      c.run(lg, key);
      return !c.keeps_word;
    }
  }
  return false;
}

void define_function_keys(std::span<const Command> table, console::Keyboard& keyboard,
                          const OperatingAids& aids) {
  for (int k = 1; k <= kFunctionKeys; ++k) {
    const Command* c = command_on_function_key(table, k);
    if (c != nullptr && c->offered(aids))
      keyboard.define_function_key(
          k, std::string{static_cast<char>(kEscape), static_cast<char>(c->key.first)});
  }
}

SoftkeyLabels softkey_labels(std::span<const Command> table, const OperatingAids& aids) {
  SoftkeyLabels labels;
  for (const Command& c : table)
    if (c.function_key != 0 && c.offered(aids))
      labels[static_cast<std::size_t>(c.function_key - 1)] = c.label;
  return labels;
}

std::string command_key_help() {
  // Row k - 1 of the left-hand column is Fk's, blank when Fk sends nothing.
  std::vector<std::string> left, right;
  for (int k = 1; k <= kFunctionKeys; ++k) {
    if (const Command* c = command_on_function_key(kCommands, k)) {
      left.resize(static_cast<std::size_t>(k));
      left.back() =
          "  F" + std::to_string(k) + "  Esc " + c->key.name() + "  " + std::string(c->help);
    }
  }
  for (const Command& c : kCommands) {
    if (c.function_key != 0) continue;
    const auto row = static_cast<std::size_t>(c.help_row);
    if (right.size() < row) right.resize(row);
    right[row - 1] = "Esc " + c.key.name() + "  " + std::string(c.help);
  }
  std::string help;
  for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
    std::string line = i < left.size() ? left[i] : std::string();
    if (i < right.size()) {
      line.resize(kHelpRightColumn, ' ');
      line += right[i];
    }
    help += line + "\n";
  }
  return help;
}

}  // namespace logger
