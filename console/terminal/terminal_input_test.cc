#include "console/terminal/terminal_input.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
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

// The key wait also wakes for a watched fd made readable by another thread
// (the rig monitor's change fd), and tells which one; the keys that come
// after are read as they were typed.
TEST(TerminalInput, WaitWakesForAWatchedFd) {
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  const int change = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  ASSERT_GE(change, 0);
  const int quiet = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  ASSERT_GE(quiet, 0);
  TerminalInput in(keys[0]);
  std::thread rig([change] {
    std::this_thread::sleep_for(50ms);
    const uint64_t one = 1;
    EXPECT_EQ(write(change, &one, sizeof one), static_cast<ssize_t>(sizeof one));
  });
  pollfd watched[] = {{quiet, POLLIN, 0}, {change, POLLIN, 0}};
  in.wait(30s, watched);  // returns long before: the change wakes it
  rig.join();
  EXPECT_EQ(watched[0].revents, 0);
  EXPECT_EQ(watched[1].revents, POLLIN);
  std::deque<TerminalInput::Chunk> none;
  in.take(none);
  EXPECT_TRUE(none.empty()) << "a change came in as a key";

  ASSERT_EQ(write(keys[1], "\033OP", 3), 3);
  const std::deque<TerminalInput::Chunk> chunks = take_chunks(in, 1);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].bytes, "\033OP");
  in.stop();
  for (const int fd : {keys[0], keys[1], change, quiet}) close(fd);
}

// Keys come first: with a key waiting to be taken, the wait returns at once
// and reports no watched fd, readable or not.
TEST(TerminalInput, WaitingKeyComesBeforeAWatchedFd) {
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  const int change = eventfd(1, EFD_CLOEXEC | EFD_NONBLOCK);  // readable already
  ASSERT_GE(change, 0);
  TerminalInput in(keys[0]);
  ASSERT_EQ(write(keys[1], "a", 1), 1);
  const auto until = std::chrono::steady_clock::now() + 5s;
  pollfd watched[] = {{change, POLLIN, 0}};
  // Until the reader has the key, the wait may see the change.
  for (;;) {
    in.wait(100ms, watched);
    if (watched[0].revents == 0 || std::chrono::steady_clock::now() > until) break;
  }
  EXPECT_EQ(watched[0].revents, 0);
  std::deque<TerminalInput::Chunk> chunks;
  in.take(chunks);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].bytes, "a");
  in.stop();
  for (const int fd : {keys[0], keys[1], change}) close(fd);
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
