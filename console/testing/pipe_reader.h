// A print spooler for tests: a thread that reads a named pipe as a spooler
// does, one printout per opening, each ended by end-of-file.
//
//   ::mkfifo(dir.file("LPT1.TXT").c_str(), 0600);
//   PipeReader spooler(dir.file("LPT1.TXT"), 2);   // two printouts
//   ... print twice ...
//   ASSERT_TRUE(spooler.wait_until_done());
//   EXPECT_EQ(spooler.printouts(), (std::vector<std::string>{"...", "..."}));
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace console::testing {

class PipeReader {
 public:
  // Reads `printouts` printouts from the pipe at `path`; with
  // `hang_up_after`, closes the pipe as soon as the first printout holds
  // it and reads no more (a spooler that goes away).
  PipeReader(std::string path, int printouts, std::string hang_up_after = "");
  // Lets go of a reader still waiting for a writer. A writer that keeps
  // the pipe open must be gone first.
  ~PipeReader();
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;

  // Each waits at most `timeout`; false when it ran out.
  // Until the printout being read holds `bytes`.
  bool wait_for(const std::string& bytes, std::chrono::milliseconds timeout = kTimeout);
  // Until `n` whole printouts are read.
  bool wait_for_printouts(std::size_t n, std::chrono::milliseconds timeout = kTimeout);
  // Until the reader has ended.
  bool wait_until_done(std::chrono::milliseconds timeout = kTimeout);

  // The printouts read whole so far.
  std::vector<std::string> printouts();

 private:
  static constexpr std::chrono::milliseconds kTimeout{10000};
  bool done();
  void read_printouts(int count);

  std::string path_, hang_up_after_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string current_;
  std::vector<std::string> printouts_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace console::testing
