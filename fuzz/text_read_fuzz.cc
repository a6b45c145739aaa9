// Arbitrary bytes as a text input file, read by a sequence of line reads,
// value reads and end tests that the first bytes choose, then by line reads
// to the end. No read returns more than 255 characters, and a read after a
// true end test fails with "Input past end".
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/errors.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Byte 0: how many of the next bytes choose a read (up to 15); the rest
  // is the file.
  std::size_t ops = data[0] % 16;
  if (ops > size - 1) ops = size - 1;
  const uint8_t* program = data + 1;
  const std::size_t head = 1 + ops;
  auto& dir = fuzz::contest_dir();
  dir.write("INPUT.TXT", fuzz::bytes_of(data + head, size - head));
  console::testing::TestConsole f(dir);
  console::Files& files = f.console.files;
  files.open("I", 1, "INPUT.TXT");
  try {
    for (std::size_t i = 0; i < ops + 64; ++i) {
      switch (i < ops ? program[i] % 5 : 0) {
        case 0:
          FUZZ_CHECK(files.line_read(1).size() <= 255);
          break;
        case 1:
          FUZZ_CHECK(files.read_text(1).size() <= 255);
          break;
        case 2:
          files.read_real(1);
          break;
        case 3:
          files.read_integer(1);
          break;
        default:
          if (files.end_test(1)) {
            files.read_text(1);
            FUZZ_CHECK(!"a value read after a true end test");
          }
          break;
      }
    }
  } catch (const console::ProgramEnd& end) {
    FUZZ_CHECK(end.kind == console::ProgramEnd::Kind::kError);
    FUZZ_CHECK(end.error == console::Error::kInputPastEnd ||
               end.error == console::Error::kOverflow);
  }
  files.close_all();
  return 0;
}
