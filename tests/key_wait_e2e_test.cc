// The key wait of the real terminal woken by a watched fd (as the rig
// monitor's change fd wakes it): terminal_demo watches a FIFO while the
// line editor reads a line; what the test writes into the FIFO shows on
// row 16 at once, with no key pressed, and the line being typed goes on
// unharmed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "console/testing/fakes.h"
#include "tests/tmux_session.h"

namespace {

using e2e::SessionOptions;
using e2e::TmuxSession;
using namespace std::chrono_literals;

// A FIFO in a fresh directory that the demo watches.
struct Fifo {
  console::testing::TempDir dir;
  std::string path = dir.file("changes");
  Fifo() { EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0); }

  // Writes `text` as one change; the demo holds the FIFO open for reading.
  void write(const std::string& text) const {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0) << "the demo does not hold the FIFO open";
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
  }
};

TEST(KeyWait, WatchedFdRedrawsWithoutAKeyAndTheLineGoesOn) {
  Fifo fifo;
  TmuxSession s("terminal_demo", SessionOptions().with_args({"watch", fifo.path}));
  ASSERT_TRUE(s.wait_for("Line: "));
  s.type("AB");
  ASSERT_TRUE(s.wait_for("Line: AB"));

  fifo.write("14025 CW\n");
  ASSERT_TRUE(s.wait_for_row(16, "CHANGE 1: 14025 CW ON THE PROGRAM THREAD"));
  // The cursor is back after the typed text, and the line keeps its colours.
  EXPECT_EQ(s.cursor(), std::make_pair(2, 9));
  const std::vector<std::string> attrs = s.rows_with_attributes();
  ASSERT_GE(attrs.size(), 16u);
  EXPECT_EQ(attrs[1].find("\033[7m"), std::string::npos) << attrs[1];
  EXPECT_NE(attrs[15].find("\033[7mCHANGE 1"), std::string::npos) << attrs[15];

  // It waits on, and wakes again.
  fifo.write("7010 CW\n");
  ASSERT_TRUE(s.wait_for_row(16, "CHANGE 2: 7010 CW ON THE PROGRAM THREAD"));

  // Keys typed while changes keep coming arrive as typed.
  std::thread changes([&] {
    for (int i = 3; i <= 12; ++i) {
      fifo.write("14" + std::to_string(100 + i) + " CW\n");
      std::this_thread::sleep_for(20ms);
    }
  });
  s.send_bytes_apart("CDEFGHIJ", 15ms);
  changes.join();
  ASSERT_TRUE(s.wait_for("Line: ABCDEFGHIJ"));
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_exit());
  EXPECT_EQ(s.exit_status(), 0);
  EXPECT_EQ(s.row(3), "Got: ABCDEFGHIJ");
}

}  // namespace
