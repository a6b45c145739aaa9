// log_cleanup and the file it is given: lines ended by LF as editors on
// this system save them, the file's permission bits, hard and symbolic
// links, files it may not or cannot rewrite, and end signals while it works.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "cleanup/log_cleanup.h"
#include "cleanup/testing/entries.h"
#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"

namespace {

using console::testing::TestConsole;
using contest::testing::kBlankMarkerRecord;
using contest::testing::pad;
using contest::testing::Record;

const std::string kCrLf = "\r\n";

// Entry k: W1 A01 at 14:01, W2 A02 at 14:02, ..., logged by N2OPR.
Record entry(int k) {
  const std::string n = std::to_string(100 + k).substr(1);
  return {.prefix = "W" + n.substr(1), .suffix = "A" + n, .time = "14:" + n, .op = "N2OPR"};
}

// The 53 characters of entry k's text line.
std::string entry_line(int k) { return entry(k).text_line(); }

// What log_cleanup writes for those lines: each line as its 55-byte record
// (53 characters, CR, LF), the marker record of code 25 and 54 blanks, and
// zero bytes to the end of the last 128-byte block.
std::string cleaned(int entries) {
  std::vector<std::string> records;
  for (int k = 1; k <= entries; ++k) records.push_back(entry(k).bytes());
  records.push_back(kBlankMarkerRecord);
  return contest::testing::band_log(records);
}

// The lines of entries 1 to n, line k ended by `end(k)`.
template <class End>
std::string lines_ended_by(int n, End end) {
  std::string out;
  for (int k = 1; k <= n; ++k) out += entry_line(k) + end(k);
  return out;
}

int clean_up(TestConsole& t, const std::string& name = "HM20.DAT") {
  t.keys.type(name + "\r");
  return run_cleanup(t.console);
}

std::string report_row(const TestConsole& t) { return t.console.screen.row_text(5); }

std::vector<std::string> names_in(const TestConsole& t) {
  return cleanup::testing::entries_but_locks(t.dir);
}

bool wrote_anything(const TestConsole& t) { return t.disk.changed_files(); }

// The fault this guards: a 20-entry band log saved by an editor as lines
// ended by LF alone came out as 4 entries cut from 255-byte chunks, with
// the message that it had been cleaned; a file of CR LF lines that went on
// with LF lines gave its first lines and garbage. Every way of ending the
// same lines must clean to the same bytes.
TEST(CleanupSource, LinesEndedByLfCleanLikeCrLfLines) {
  struct Case {
    const char* name;
    std::string source;
  };
  const std::vector<Case> cases = {
      {"CR LF", lines_ended_by(20, [](int) { return "\r\n"; })},
      {"LF", lines_ended_by(20, [](int) { return "\n"; })},
      {"CR LF for 8 lines, then LF",
       lines_ended_by(20, [](int k) { return k <= 8 ? "\r\n" : "\n"; })},
      {"LF and CR LF in turn", lines_ended_by(20, [](int k) { return k % 2 ? "\n" : "\r\n"; })},
      {"LF, the last line without one",
       lines_ended_by(20, [](int k) { return k < 20 ? "\n" : ""; })},
      {"LF, then the marker line",
       lines_ended_by(20, [](int) { return "\n"; }) + kBlankMarkerRecord.substr(0, 53) + "\n"},
      {"LF, then an end-of-file byte",
       lines_ended_by(20, [](int) { return "\n"; }) + contest::testing::kEndOfFile},
      {"CR alone", lines_ended_by(20, [](int) { return "\r"; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestConsole t;
    t.dir.write("HM20.DAT", c.source);
    ASSERT_EQ(clean_up(t), 0);
    EXPECT_EQ(t.dir.read("HM20.DAT"), cleaned(20));
    EXPECT_EQ(t.console.screen.row_text(4),
              pad("FILE HM20.DAT HAS BEEN CLEANED, IT IS NOW A STANDARD HAM FILE.", 80));
  }
}

TEST(CleanupSource, EmptyLfLinesAreEmptyRecords) {
  TestConsole t;
  t.dir.write("HM20.DAT", entry_line(1) + "\n\n" + entry_line(2) + "\n");
  ASSERT_EQ(clean_up(t), 0);
  const std::string out = t.dir.read("HM20.DAT");
  EXPECT_EQ(out.substr(0, 165),
            entry(1).bytes() + contest::testing::record_of_text_line("") + entry(2).bytes());
}

// The fault this guards: the band log file of a band with a point in its
// name (1.8, which contest_setup names HM1.8.D by the DOS name rule) could
// not be named to the clean-up: "Bad file number".
TEST(CleanupSource, BandLogFileOfABandWithAPoint) {
  for (const char* typed : {"HM1.8.DAT", "hm1.8.d", "HM1.8.DXX"}) {
    SCOPED_TRACE(typed);
    TestConsole t;
    t.dir.write("HM1.8.D", lines_ended_by(3, [](int) { return "\n"; }));
    ASSERT_EQ(clean_up(t, typed), 0);
    EXPECT_EQ(t.dir.read("HM1.8.D"), cleaned(3));
    EXPECT_EQ(names_in(t), std::vector<std::string>{"HM1.8.D"});
  }
}

// The fault this guards: the cleaned file replaced the source by a rename,
// so a mode of 0600 became 0644 (and any other mode too).
TEST(CleanupSource, KeepsThePermissionBitsOfTheSource) {
  for (const mode_t mode : {0600, 0640, 0664, 0604}) {
    SCOPED_TRACE(std::to_string(mode));
    TestConsole t;
    t.dir.write("HM20.DAT", lines_ended_by(3, [](int) { return "\r\n"; }));
    ASSERT_EQ(::chmod(t.dir.file("HM20.DAT").c_str(), mode), 0);
    ASSERT_EQ(clean_up(t), 0);
    struct stat st;
    ASSERT_EQ(::stat(t.dir.file("HM20.DAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    ::chmod(t.dir.file("HM20.DAT").c_str(), 0644);
    EXPECT_EQ(t.dir.read("HM20.DAT"), cleaned(3));
    EXPECT_EQ(names_in(t), std::vector<std::string>{"HM20.DAT"});
  }
}

// The fault this guards: the rename broke a hard link; the other name kept
// the old text.
TEST(CleanupSource, HardLinkedSourceStaysOneFile) {
  TestConsole t;
  t.dir.write("HM20.DAT", lines_ended_by(3, [](int) { return "\n"; }));
  ASSERT_EQ(::link(t.dir.file("HM20.DAT").c_str(), t.dir.file("SAVED.DAT").c_str()), 0);
  ASSERT_EQ(clean_up(t), 0);
  EXPECT_EQ(t.dir.read("HM20.DAT"), cleaned(3));
  EXPECT_EQ(t.dir.read("SAVED.DAT"), cleaned(3));
  struct stat a, b;
  ASSERT_EQ(::stat(t.dir.file("HM20.DAT").c_str(), &a), 0);
  ASSERT_EQ(::stat(t.dir.file("SAVED.DAT").c_str(), &b), 0);
  EXPECT_EQ(a.st_ino, b.st_ino);
  EXPECT_EQ(a.st_nlink, 2u);
}

// The fault this guards: the rename put a regular file in place of a
// symbolic link and left the file it pointed at as it was. The link is
// followed: its target is cleaned and the link stays.
TEST(CleanupSource, SymbolicLinkIsFollowed) {
  TestConsole t;
  std::filesystem::create_directory(t.dir.file("LOGS"));
  t.dir.write("LOGS/edited.txt", lines_ended_by(3, [](int) { return "\n"; }));
  std::filesystem::create_symlink("LOGS/edited.txt", t.dir.file("HM20.DAT"));
  ASSERT_EQ(clean_up(t), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(t.dir.file("HM20.DAT")));
  EXPECT_EQ(std::filesystem::read_symlink(t.dir.file("HM20.DAT")), "LOGS/edited.txt");
  EXPECT_EQ(t.dir.read("LOGS/edited.txt"), cleaned(3));
  EXPECT_EQ(names_in(t), (std::vector<std::string>{"HM20.DAT", "LOGS"}));
}

// The fault this guards: a read-only source was rewritten anyway. A file
// without any write permission is refused before anything is written, even
// for the superuser, who could write it.
TEST(CleanupSource, ReadOnlySourceIsRefusedWithDiskWriteProtect) {
  for (const mode_t mode : {0444, 0400, 0555}) {
    SCOPED_TRACE(std::to_string(mode));
    TestConsole t;
    const std::string source = lines_ended_by(3, [](int) { return "\n"; });
    t.dir.write("HM20.DAT", source);
    ASSERT_EQ(::chmod(t.dir.file("HM20.DAT").c_str(), mode), 0);
    EXPECT_EQ(clean_up(t), 1);
    EXPECT_EQ(report_row(t).substr(0, 30), "Disk Write Protect at address ");
    EXPECT_EQ(t.console.screen.row_text(4), pad("", 80));
    EXPECT_FALSE(wrote_anything(t));
    EXPECT_EQ(t.dir.read("HM20.DAT"), source);
    EXPECT_EQ(names_in(t), std::vector<std::string>{"HM20.DAT"});
    EXPECT_EQ(t.disk.open_files(), 0);
  }
}

// A source that is no regular file cannot become a record file: a
// directory, or a link to a device, is refused with "Bad file mode" before
// anything is read from it or written, and a link stays a link.
TEST(CleanupSource, SourceThatIsNoRegularFileIsRefused) {
  struct Case {
    const char* name;
    std::string link_to;  // empty: a directory of that name
  };
  const std::vector<Case> cases = {
      {"directory", ""},
      {"link to /dev/null", "/dev/null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestConsole t;
    if (c.link_to.empty())
      std::filesystem::create_directory(t.dir.file("HM20.DAT"));
    else
      std::filesystem::create_symlink(c.link_to, t.dir.file("HM20.DAT"));
    EXPECT_EQ(clean_up(t), 1);
    EXPECT_EQ(report_row(t).substr(0, 25), "Bad file mode at address ");
    EXPECT_FALSE(wrote_anything(t));
    for (const auto& call : t.disk.calls()) EXPECT_NE(call.rfind("read", 0), 0u) << call;
    EXPECT_EQ(names_in(t), std::vector<std::string>{"HM20.DAT"});
    EXPECT_EQ(std::filesystem::is_symlink(t.dir.file("HM20.DAT")), !c.link_to.empty());
    EXPECT_EQ(t.disk.open_files(), 0);
  }
}

// The fault this guards: SIGINT, SIGTERM and SIGHUP did not stop the
// clean-up in its file work. A signal while it reads its source or keeps
// its copy ends it at once with the normal end: the source as it was, no
// copy left behind, every file closed.
TEST(CleanupSource, EndSignalDuringTheFileWorkChangesNothing) {
  const std::string source = lines_ended_by(20, [](int) { return "\n"; });
  struct Case {
    const char* name;
    int signal;
    bool at_read;  // else at the first write
    int nth;
  };
  const std::vector<Case> cases = {
      {"SIGTERM while the source is read", SIGTERM, true, 1},
      {"SIGHUP while the source is read", SIGHUP, true, 1},
      {"SIGINT while the copy is made", SIGINT, false, 1},
      {"SIGTERM while the copy is made", SIGTERM, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console::testing::EndSignalHandlers handlers;
    TestConsole t;
    // Zero bytes are skipped by the reading, so the source takes many reads.
    t.dir.write("HM20.DAT", std::string(100000, '\0') + source);
    if (c.at_read)
      t.disk.signal_at_read(c.nth, c.signal);
    else
      t.disk.signal_at_write(c.nth, c.signal);
    EXPECT_EQ(clean_up(t), 0);
    // The normal end: a line end below the prompt, no message.
    EXPECT_EQ(t.console.screen.row_text(4), pad("", 80));
    EXPECT_EQ(t.console.screen.cursor_row(), 5);
    EXPECT_EQ(t.dir.read("HM20.DAT"), std::string(100000, '\0') + source);
    EXPECT_EQ(names_in(t), std::vector<std::string>{"HM20.DAT"});
    EXPECT_EQ(t.disk.open_files(), 0);
  }
}

}  // namespace
