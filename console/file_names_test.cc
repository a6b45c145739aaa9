#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/disk.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/testing/fakes.h"
#include "console/testing/program_end.h"

namespace console {
namespace {

using testing::TempDir;

TEST(DosFileName, Table) {
  struct Case {
    std::string typed;
    std::optional<std::string> name;
  };
  const std::vector<Case> cases = {
      {"HM20.DAT", "HM20.DAT"},
      {"hamdes.dat", "HAMDES.DAT"},
      {"Hm160.Dat", "HM160.DAT"},
      {"A:HM20.DAT", "HM20.DAT"},  // every drive is the contest directory
      {"c:x", "X"},
      {"ABCDEFGH.DAT", "ABCDEFGH.DAT"},
      {"ABCDEFGHIJK", "ABCDEFGH.IJK"},  // without a point, 9-11 are the extension
      {"ABCDEFGHI", "ABCDEFGH.I"},
      {"ABCDEFGHIJKL", "ABCDEFGH.IJK"},  // the 12th is after the third of the extension
      {"X.DATA", "X.DAT"},               // characters after the third of the extension are ignored
      {"X.", "X"},
      {"HM2M.DAT", "HM2M.DAT"},
      {"A-B_C$~!.#@&", "A-B_C$~!.#@&"},
      {"\x82T\x82.DAT", "\x82T\x82.DAT"},  // PC characters above 127 are kept
      // Band log file names of bands with a point, a blank or another
      // character: the extension is the three characters after the first
      // point, whatever they are.
      {"HM1.8.DAT", "HM1.8.D"},
      {"HM3.5.DAT", "HM3.5.D"},
      {"hm3.55.dat", "HM3.55."},
      {"HM40 M.DAT", "HM40 M.DAT"},
      {"HM 20.DAT", "HM 20.DAT"},
      {"A.B.C", "A.B.C"},
      {"HM2,3.DAT", "HM2,3.DAT"},
      {"HM*.DAT", "HM*.DAT"},
      {"A?", "A?"},
      {"A\"B", "A\"B"},
      {"A<B>;=+[]|", "A<B>;=+[.]|"},
      {"A\x7f", "A\x7f"},
      {"HM 1.8 .DAT", "HM 1.8 ."},
      // Unusable.
      {"", std::nullopt},
      {"A:", std::nullopt},
      {"ABCDEFGHI.DAT", std::nullopt},  // 9 characters before the point
      {"HM1234567.DAT", std::nullopt},  // a band of 7 characters
      {"HM1234567.8", std::nullopt},
      {".DAT", std::nullopt},
      {".", std::nullopt},
      {"..", std::nullopt},
      {"A\x1f.DAT", std::nullopt},
      {"A\t", std::nullopt},
      {std::string("A\0B", 3), std::nullopt},
      {"../X", std::nullopt},
      {"A/B", std::nullopt},
      {"/ETC/X", std::nullopt},
      {"A\\B", std::nullopt},
      {"..\\X", std::nullopt},
      {"A.DAT/X", std::nullopt},  // even in the characters that are ignored
      {"A.DAT\x01", std::nullopt},
      {"AB:C", std::nullopt},
      {"A:B:C", std::nullopt},
      {"1:X", std::nullopt},
      {"HM20:.DAT", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dos_file_name(c.typed), c.name) << "typed: \"" << c.typed << "\"";
}

class FileNamesTest : public ::testing::Test {
 protected:
  TempDir dir;
  PosixDisk disk{dir.path()};
  Files files{disk};

  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
      names.push_back(std::filesystem::relative(e.path(), dir.path()).string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(FileNamesTest, NewFilesAreCreatedInUpperCase) {
  files.open("O", 1, "hamdes.dat");
  files.close(1);
  files.open("R", 2, "a:hm20.dat", 55);
  files.close(2);
  EXPECT_EQ(entries(), (std::vector<std::string>{"HAMDES.DAT", "HM20.DAT"}));
}

TEST_F(FileNamesTest, ExistingFilesAreFoundWhateverTheCaseOfTheirName) {
  dir.write("hamdes.dat", "FIELD DAY\r\n");
  files.open("I", 1, "HAMDES.DAT");
  EXPECT_EQ(files.line_read(1), "FIELD DAY");
  files.close(1);

  dir.write("Hm20.Dat", std::string(128, 'L'));
  files.open("R", 1, "HM20.DAT", 55);
  files.read_record(1, 1);
  EXPECT_EQ(files.record_buffer(1), std::string(55, 'L'));
  files.close(1);
  EXPECT_EQ(entries(), (std::vector<std::string>{"Hm20.Dat", "hamdes.dat"}));

  // Output replaces the file of any case with the upper-case one.
  files.open("O", 1, "HAMDES.DAT");
  files.close(1);
  EXPECT_EQ(entries(), (std::vector<std::string>{"HAMDES.DAT", "Hm20.Dat"}));
}

TEST_F(FileNamesTest, TypedNamesCannotReachOutsideTheDirectory) {
  // The contest directory is a subdirectory; a file X sits beside it and a
  // directory A with a file B inside it.
  const std::string contest = dir.file("CONTEST");
  std::filesystem::create_directory(contest);
  std::filesystem::create_directory(contest + "/A");
  dir.write("X", "OUTSIDE\r\n");
  dir.write("CONTEST/A/B", "INSIDE A\r\n");
  PosixDisk contest_disk(contest);
  Files contest_files(contest_disk);
  const auto before = entries();

  for (const char* name :
       {"../X", "..\\X", "A/B", "A\\B", "..", "../CONTEST/A/B", "C:..\\X", "/X"}) {
    SCOPED_TRACE(name);
    for (const char* mode : {"I", "O", "A", "R"})
      EXPECT_EQ(testing::outcome_of([&] { contest_files.open(mode, 1, name); }), "Bad file number")
          << mode;
  }
  EXPECT_EQ(entries(), before);
  EXPECT_EQ(dir.read("X"), "OUTSIDE\r\n");
  EXPECT_EQ(dir.read("CONTEST/A/B"), "INSIDE A\r\n");
}

// The fault this guards: every open listed the whole directory to find the
// entry whatever its case (four listings per logged contact, growing with
// the files of the contest directory). The exact DOS name is tried first;
// the directory is listed only when it is missing.
TEST(FileLookup, ListsTheDirectoryOnlyWhenTheExactNameIsMissing) {
  struct Case {
    const char* name;
    const char* on_disk;  // the entry in the directory, or nullptr
    const char* mode;
    int listings;
    const char* outcome;
  };
  const std::vector<Case> cases = {
      {"upper-case entry, input", "HM20.DAT", "I", 0, "returned"},
      {"upper-case entry, record file", "HM20.DAT", "R", 0, "returned"},
      {"upper-case entry, append", "HM20.DAT", "A", 0, "returned"},
      {"upper-case entry, output", "HM20.DAT", "O", 0, "returned"},
      {"lower-case entry, input", "hm20.dat", "I", 1, "returned"},
      {"lower-case entry, record file", "hm20.dat", "R", 1, "returned"},
      {"lower-case entry, output", "hm20.dat", "O", 1, "returned"},
      {"missing, input", nullptr, "I", 1, "File not found"},
      {"missing, record file", nullptr, "R", 1, "returned"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (int k = 0; k < 50; ++k) dir.write("OTHER" + std::to_string(k) + ".DAT", "X\r\n");
    if (c.on_disk != nullptr) dir.write(c.on_disk, " ENTRY\r\n");
    PosixDisk posix(dir.path());
    testing::FaultyDisk disk(posix);
    Files files(disk);
    EXPECT_EQ(testing::outcome_of([&] { files.open(c.mode, 1, "hm20.dat", 55); }), c.outcome);
    const auto& calls = disk.calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "list"), c.listings);
    // The file opened is the one in the directory, whatever its case.
    if (c.on_disk != nullptr && std::string(c.mode) == "I") {
      EXPECT_EQ(files.line_read(1), " ENTRY");
    }
    if (c.on_disk != nullptr && std::string(c.mode) == "R") {
      files.read_record(1, 1);
      EXPECT_EQ(files.record_buffer(1).substr(0, 8), " ENTRY\r\n");
    }
    files.close_all();
  }
}

TEST(PosixDiskTest, RefusesPathsEvenWhenAskedDirectly) {
  TempDir dir;
  PosixDisk disk(dir.path());
  EXPECT_EQ(disk.open("../X", 0), -EINVAL);
  EXPECT_EQ(disk.open("..", 0), -EINVAL);
  EXPECT_EQ(disk.remove("A/B"), -EINVAL);
  EXPECT_EQ(disk.rename("A", "../B"), -EINVAL);
  // Folders too: one level below the directory, never above it.
  EXPECT_EQ(disk.make_directory(".."), -EINVAL);
  EXPECT_EQ(disk.make_directory("A/B"), -EINVAL);
  EXPECT_EQ(disk.remove_directory(".."), -EINVAL);
  EXPECT_EQ(disk.open_in("..", "X", O_RDWR | O_CREAT), -EINVAL);
  EXPECT_EQ(disk.open_in("A", "../X", O_RDWR | O_CREAT), -EINVAL);
  EXPECT_EQ(disk.remove_in(".", "X"), -EINVAL);
  EXPECT_EQ(disk.sync_directory("../A"), -EINVAL);
  EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

// A folder of the directory: made, a file in it written and removed, the
// folder removed; each call as the disk seam has it.
TEST(PosixDiskTest, WorksInAFolderOfTheDirectory) {
  TempDir dir;
  PosixDisk disk(dir.path());
  ASSERT_EQ(disk.make_directory("SETUP.001"), 0);
  EXPECT_EQ(disk.make_directory("SETUP.001"), -EEXIST);
  const int fd = disk.open_in("SETUP.001", "HM20.DAT", O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(disk.write_at(fd, "LOG", 3, 0), 3);
  EXPECT_EQ(disk.sync(fd), 0);
  EXPECT_EQ(disk.close(fd), 0);
  EXPECT_EQ(disk.sync_directory("SETUP.001"), 0);
  EXPECT_EQ(disk.sync_directory(""), 0);
  EXPECT_EQ(dir.read("SETUP.001/HM20.DAT"), "LOG");
  EXPECT_EQ(disk.open_in("SETUP.002", "HM20.DAT", O_RDONLY), -ENOENT);
  EXPECT_EQ(disk.remove_directory("SETUP.001"), -ENOTEMPTY);
  EXPECT_EQ(disk.remove_in("SETUP.001", "HM20.DAT"), 0);
  EXPECT_EQ(disk.remove_directory("SETUP.001"), 0);
  EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

}  // namespace
}  // namespace console
