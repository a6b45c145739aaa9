// Keyboard value input and keyboard line input.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "console/keyboard.h"
#include "console/numbers.h"
#include "console/screen.h"

namespace console {
namespace {

constexpr uint8_t kLineEnd = 13;

bool is_blank(char c) { return c == ' '; }
// Tabs and newlines are skipped only before a value; after it only spaces are.
bool is_leading_space(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Takes one value starting at `i`; `i` ends after it.
ValueParse take_value(std::string_view line, std::size_t& i, ValueType type, Value& value) {
  value = Value{};
  value.type = type;
  if (type == ValueType::kText) {
    if (i < line.size() && line[i] == '"') {
      // Without a closing quote the text runs to the end of the line. For "A, B with only its
      // opening quote, close is 5, the line's size, and the min below keeps i at 5 instead of 6.
      std::size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) close = line.size();
      value.text = std::string(line.substr(i + 1, close - i - 1));
      i = std::min(close + 1, line.size());
    } else {
      std::size_t end = line.find(',', i);
      if (end == std::string_view::npos) end = line.size();
      std::size_t last = end;
      while (last > i && is_blank(line[last - 1])) --last;
      value.text = std::string(line.substr(i, last - i));
      // Stops at the comma and not at the trimmed end, so the caller finds the separator at once.
      i = end;
    }
    return ValueParse::kOk;
  }
  NumberScan scan = scan_number(line, i, /*blanks_inside=*/true);
  // Whatever the scan did not use is left to the caller: in 12A the A remains and turns the answer
  // into a redo.
  i = scan.end;
  if (scan.overflow) return ValueParse::kOverflow;
  if (type == ValueType::kInteger) {
    std::optional<int16_t> n = to_integer(scan.value);
    if (!n) return ValueParse::kOverflow;
    value.integer = *n;
  } else {
    // Checked before the cast, since converting a value outside the range of float is undefined.
    if (std::fabs(scan.value) > std::numeric_limits<float>::max()) return ValueParse::kOverflow;
    value.real = static_cast<float>(scan.value);
  }
  return ValueParse::kOk;
}

void write_line(Screen& screen, std::string_view text) {
  screen.write(text);
  screen.write_char(kLineEnd);
}

}  // namespace

// Walks the line with one index that take_value() moves on. For "W1AW ,599" the text ends at the
// comma, index 5, which is stepped over before 599 is read. After a result other than kOk,
// `values` still has one entry per type, but those from the failing one on are not usable answers.
ValueParse parse_values(std::string_view line, const std::vector<ValueType>& types,
                        std::vector<Value>& values) {
  values.assign(types.size(), Value{});
  std::size_t i = 0;
  for (std::size_t k = 0; k < types.size(); ++k) {
    while (i < line.size() && is_leading_space(line[i])) ++i;
    ValueParse result = take_value(line, i, types[k], values[k]);
    if (result != ValueParse::kOk) return result;
    while (i < line.size() && is_blank(line[i])) ++i;
    bool last = k + 1 == types.size();
    if (last) {
      // Anything left after the last value spoils the whole answer, as "1,2" does when one number
      // is asked for.
      if (i != line.size()) return ValueParse::kRedo;
    } else {
      // Too few values, or something other than the separating comma.
      if (i == line.size() || line[i] != ',') return ValueParse::kRedo;
      ++i;
    }
  }
  return ValueParse::kOk;
}

// Asks until an answer parses, with no limit on the tries. Each try starts from fresh values, so
// nothing of a rejected answer is kept.
std::vector<Value> input_values(Keyboard& keyboard, Screen& screen, std::string_view prompt,
                                bool question_mark, const std::vector<ValueType>& types) {
  std::vector<Value> values;
  for (;;) {
    screen.write(prompt);
    if (question_mark) screen.write("? ");
    std::string line = keyboard.read_line();
    // Ends the row of the answer, so that a message or the next prompt starts on a new one.
    screen.write_char(kLineEnd);
    ValueParse result = parse_values(line, types, values);
    if (result == ValueParse::kOk) return values;
    if (result == ValueParse::kOverflow) write_line(screen, "Overflow");
    write_line(screen, "?Redo from start");
  }
}

std::string input_text(Keyboard& keyboard, Screen& screen, std::string_view prompt,
                       bool question_mark) {
  // Index 0 exists because a kOk result has one value for each type asked for.
  return input_values(keyboard, screen, prompt, question_mark, {ValueType::kText})[0].text;
}

float input_real(Keyboard& keyboard, Screen& screen, std::string_view prompt, bool question_mark) {
  return input_values(keyboard, screen, prompt, question_mark, {ValueType::kReal})[0].real;
}

int16_t input_integer(Keyboard& keyboard, Screen& screen, std::string_view prompt,
                      bool question_mark) {
  return input_values(keyboard, screen, prompt, question_mark, {ValueType::kInteger})[0].integer;
}

// Does no parsing: blanks, commas and quotes come back as they were typed, and no answer is
// refused.
std::string input_line(Keyboard& keyboard, Screen& screen, std::string_view prompt) {
  screen.write(prompt);
  std::string line = keyboard.read_line();
  screen.write_char(kLineEnd);
  return line;
}

}  // namespace console
