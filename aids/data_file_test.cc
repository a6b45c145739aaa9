#include "aids/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "console/testing/fakes.h"
#include "gtest/gtest.h"

namespace aids {
namespace {

using console::testing::TempDir;

TEST(ReadDataFile, GivesTheWholeFileByteForByte) {
  TempDir dir;
  std::string bytes = "K1AR\r\nW1AW\n";
  // Longer than one read, with a NUL inside: nothing is lost or cut.
  for (int i = 0; i < 20000; ++i) bytes += "N" + std::to_string(i) + "X\n";
  bytes += std::string("\0Z", 2);
  dir.write("MASTER.SCP", bytes);
  std::string error = "left over";
  const auto read = read_data_file(dir.file("MASTER.SCP"), error);
  ASSERT_TRUE(read.has_value()) << error;
  EXPECT_EQ(*read, bytes);
  EXPECT_EQ(error, "");
}

// Each way a path can fail gives a message that names the file and the
// reason, for the operator to read before the logger starts.
TEST(ReadDataFile, AFileThatCannotBeReadGivesAMessageNamingIt) {
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
  // A sparse file just over the limit: no disk space spent.
  const int fd = ::open(dir.file("huge").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxDataFileBytes) + 1), 0);
  ::close(fd);
  const struct {
    std::string name, reason;
  } cases[] = {
      {"missing", "No such file or directory"},
      {"folder", "Is a directory"},
      {"fifo", "not a regular file"},
      {"huge", "larger than 16 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(read_data_file(dir.file(c.name), error).has_value());
    EXPECT_EQ(error, "cannot read " + dir.file(c.name) + ": " + c.reason);
  }
}

TEST(LineProblems, SummaryNamesTheFirstAndCountsTheRest) {
  LineProblems none;
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.summary("cty.dat"), "");

  LineProblems one;
  one.add(7, "not a country line");
  EXPECT_EQ(one.summary("cty.dat"), "cty.dat line 7: not a country line");

  LineProblems many;
  for (int line = 1; line <= 25; ++line) many.add(line, "not a call sign");
  EXPECT_EQ(many.count(), 25u);
  EXPECT_EQ(many.first().size(), LineProblems::kKept);
  EXPECT_EQ(many.first().back().line, static_cast<int>(LineProblems::kKept));
  EXPECT_EQ(many.summary("MASTER.SCP"), "MASTER.SCP line 1: not a call sign (and 24 more)");
}

}  // namespace
}  // namespace aids
