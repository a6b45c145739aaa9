#include "console/terminal/terminal_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <string>
#include <thread>

namespace console::terminal {
namespace {

using namespace std::chrono_literals;

// Waits (a few seconds at most) until `n` chunks have been read.
std::deque<TerminalInput::Chunk> take_chunks(TerminalInput& in, std::size_t n) {
  std::deque<TerminalInput::Chunk> out;
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (out.size() < n && std::chrono::steady_clock::now() < until) {
    in.wait(100ms);
    in.take(out);
  }
  return out;
}

// Bytes written apart arrive as reads of their own, stamped with their
// arrival, even when nobody takes them until later (the program busy).
TEST(TerminalInput, ReadsKeepTheirArrivalTimes) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TerminalInput in(fds[0]);
  const auto before = std::chrono::steady_clock::now();
  ASSERT_EQ(write(fds[1], "\033", 1), 1);
  std::this_thread::sleep_for(100ms);
  ASSERT_EQ(write(fds[1], "OP", 2), 2);
  std::this_thread::sleep_for(100ms);
  std::deque<TerminalInput::Chunk> chunks = take_chunks(in, 2);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].bytes, "\033");
  EXPECT_EQ(chunks[1].bytes, "OP");
  EXPECT_GE(chunks[0].when, before);
  EXPECT_GE(chunks[1].when - chunks[0].when, 50ms);
  EXPECT_FALSE(in.ended());
  close(fds[1]);
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (!in.ended() && std::chrono::steady_clock::now() < until) in.wait(100ms);
  EXPECT_TRUE(in.ended());
  in.stop();
  close(fds[0]);
}

// After stop() nothing more is read: the bytes stay for whoever reads the
// terminal next (and are discarded there at a program's end).
TEST(TerminalInput, StopLeavesLaterBytesUnread) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    TerminalInput in(fds[0]);
    in.stop();
    in.stop();  // twice is harmless
  }
  ASSERT_EQ(write(fds[1], "ab", 2), 2);
  char buf[4] = {};
  EXPECT_EQ(read(fds[0], buf, sizeof buf), 2);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace console::terminal
