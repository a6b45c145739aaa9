// The command keys: one descriptor per command, in the one table that the
// dispatch after Esc, the function-key definitions, the softkey labels and
// the --help key list are all taken from.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "logger/screen/logging_screen.h"

namespace console {
class Keyboard;
}  // namespace console

namespace logger {

struct Logger;
struct OperatingAids;

// The key read after Esc that selects a command: one key, or a run of keys
// (Esc and a digit, say) whose command is told which key it was.
struct CommandKey {
  uint8_t first = 0;
  uint8_t last = 0;

  static constexpr CommandKey key(uint8_t k) { return {k, k}; }
  static constexpr CommandKey keys(uint8_t from, uint8_t to) { return {from, to}; }

  // Byte for byte: a lower-case letter never matches a capital.
  constexpr bool matches(uint8_t k) const { return first <= k && k <= last; }
  // As the help and the man page name it: "U", "0-9", "Esc".
  std::string name() const;
};

struct Command {
  CommandKey key;
  // F1-F8: the function key that sends Esc and the key; 0 when the command
  // is only typed.
  int function_key = 0;
  // Above the function key on rows 24 and 25; only with a function key.
  SoftkeyLabel label = {};
  // What the command does, in the --help key list.
  std::string_view help;
  // A command without a function key: its row in the right-hand column of
  // the --help key list (the left-hand one lists F1-F8 in key order).
  int help_row = 0;
  // Whether the options the logger runs with offer the command; null:
  // always. A command that is not offered is a key like any other unknown
  // one, and has no function key or label.
  bool (*enabled)(const OperatingAids& aids) = nullptr;
  // The word being typed goes on after the command, as after an ignored
  // key (the keying commands, which come between the keys of a call).
  bool keeps_word = false;
  // The command, which takes from the logger only the parts it reads or
  // changes; `key` is the key that selected it.
  void (*run)(Logger& lg, uint8_t key) = nullptr;

  bool offered(const OperatingAids& aids) const { return enabled == nullptr || enabled(aids); }
};

// Every command, in the order the key after Esc is tested against them.
std::span<const Command> command_table();

// What is derived from a table (command_table(), or a test's own). A
// command that `aids` does not offer is left out of each.

// Runs the first command offered whose key is `key`. Returns whether the
// word being typed ends: false when there is none (the key is ignored) or
// the command keeps the word; the word then goes on.
bool run_command(std::span<const Command> table, Logger& lg, uint8_t key);

// F1-F8 defined to send Esc and their command's key, in key order.
void define_function_keys(std::span<const Command> table, console::Keyboard& keyboard,
                          const OperatingAids& aids);

// The label above each function key, as the logging screen draws them.
SoftkeyLabels softkey_labels(std::span<const Command> table, const OperatingAids& aids);

// The key list of --help, of command_table(): F1-F8 with their keys in the left-hand column,
// the commands that are only typed in the right-hand one; each line ends
// with a line end.
std::string command_key_help();

}  // namespace logger
