// What the terminal backend sends for one typed character on the logging
// screen: the character and little else, not a repaint of the screen (the
// whole logging screen is some 600 bytes). The counts are printed for
// bench/README.md.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "tests/tmux_session.h"

namespace {

using namespace std::chrono_literals;

TEST(TypingOutput, OneCharacterSendsAHandfulOfBytes) {
  console::testing::TempDir dir;
  dir.write(
      "HAMDES.DAT",
      contest::testing::ContestFile{.description = "BYTES CONTEST", .dupe_sheet_kind = 0}.bytes());
  dir.write("HM20.DAT", contest::testing::kEmptyBandLog);
  e2e::TmuxSession s("logger", e2e::SessionOptions().in(dir.path()).at_time("1985-01-15 14:02:00"));
  ASSERT_TRUE(s.wait_for_row(23, "ENTER NEW BAND:"));
  s.record_output();
  s.type("20");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for(std::string(79, '-')));
  s.wait_until([](const auto&) { return false; }, 300ms);  // let the first draw finish
  std::size_t before = s.recorded_output().size();
  std::cout << "bytes for the logging screen drawn at start-up: " << before << "\n";
  // The bytes that typing `text` sends, once row 23 shows `row`.
  auto bytes_for = [&](const std::string& text, const std::string& row) {
    s.type(text);
    EXPECT_TRUE(s.wait_for_row(23, row));
    s.wait_until([](const auto&) { return false; }, 300ms);
    const std::string out = s.recorded_output();
    const std::string sent = out.substr(before);
    before = out.size();
    return sent;
  };
  const std::string first = bytes_for("w", "w");
  const std::string second = bytes_for("1", "w1");
  const std::string word = bytes_for("aw ", "w1aw");
  std::cout << "bytes for one typed character: " << first.size() << " and " << second.size()
            << "; for \"aw \" ending the word (rows 17 and 18 written): " << word.size() << "\n";
  EXPECT_LT(first.size(), 40u) << first;
  EXPECT_LT(second.size(), 40u) << second;
  EXPECT_LT(word.size(), 400u) << word;
  s.press("F8");
  EXPECT_TRUE(s.wait_for_exit());
}

}  // namespace
