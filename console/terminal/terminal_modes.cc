#include "console/terminal/terminal_modes.h"

namespace console::terminal {
namespace {

constexpr const char* kSentKeyModes[] = {"1000", "1002", "1003", "1004",
                                         "1006", "1007", "1015", "2004"};

std::string key_mode_list() {
  std::string list;
  for (const char* mode : kSentKeyModes) list += (list.empty() ? "" : ";") + std::string(mode);
  return list;
}

}  // namespace

std::string modes_at_start() {
  std::string out = "\033[?" + key_mode_list() + "s";                                // XTSAVE
  for (const char* mode : kSentKeyModes) out += "\033[?" + std::string(mode) + "l";  // DECRST
  out += "\033[?1;66s";  // the cursor keys' and the keypad's modes, before they are reset
  out += "\033[>4;0m";   // modifyOtherKeys off
  return out;
}

std::string modes_at_end() {
  std::string out = "\033[>4m";             // modifyOtherKeys as the terminal's resources say
  out += "\033[?" + key_mode_list() + "r";  // XTRESTORE
  out += "\033[?1;66r";
  return out;
}

}  // namespace console::terminal
