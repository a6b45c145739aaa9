// Arbitrary answer lines for keyboard value input, for one to three values
// of types the first byte chooses: the parse accepts with every value of
// its type and no text longer than 255 characters, or asks for a redo; the
// same line typed at the keyboard gives the same values.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/testing/fakes.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::vector<console::ValueType> types;
  const int count = 1 + data[0] % 3;
  for (int i = 0; i < count; ++i) {
    static constexpr console::ValueType kTypes[] = {
        console::ValueType::kText, console::ValueType::kInteger, console::ValueType::kReal,
        console::ValueType::kText};
    types.push_back(kTypes[(data[0] >> (2 + 2 * i)) & 3]);
  }
  // An answer line is at most 255 characters: the line editor keeps no more.
  const std::string line = fuzz::bytes_of(data + 1, std::min<std::size_t>(size - 1, 255));

  std::vector<console::Value> values;
  const console::ValueParse result = console::parse_values(line, types, values);
  if (result == console::ValueParse::kOk) {
    FUZZ_CHECK(values.size() == types.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      FUZZ_CHECK(values[i].type == types[i]);
      FUZZ_CHECK(values[i].text.size() <= 255);
    }
  }

  // The keyboard path: the line editor keeps at most 255 characters, and
  // characters below 32 are editing keys there, so type the printable ones.
  std::string typed;
  for (const char c : line)
    if (static_cast<uint8_t>(c) >= 32 && typed.size() < 255) typed += c;
  std::vector<console::Value> direct;
  const console::ValueParse expected = console::parse_values(typed, types, direct);
  console::testing::ScriptedKeyboard k;
  k.keys.type(typed).type("\r");
  try {
    const auto read = console::input_values(k.keyboard, k.screen, "?", true, types);
    FUZZ_CHECK(expected == console::ValueParse::kOk);
    FUZZ_CHECK(read.size() == direct.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
      FUZZ_CHECK(read[i].text == direct[i].text);
      FUZZ_CHECK(read[i].integer == direct[i].integer);
      FUZZ_CHECK(read[i].text.size() <= 255);
    }
  } catch (const console::testing::KeysExhausted&) {
    FUZZ_CHECK(expected != console::ValueParse::kOk);  // asked again
  }
  return 0;
}
