// The sample contest that `make run` starts in is shipped as files in
// samples/fieldday and copied: they must be what contest_setup leaves, so
// that the logger finds an empty log on every band that HAMDES.DAT lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "console/disk.h"
#include "console/files.h"
#include "console/testing/fakes.h"
#include "contest/band_log.h"
#include "contest/contest_file.h"
#include "contest/testing/file_bytes.h"

namespace contest {
namespace {

TEST(SampleContest, EveryBandListedHasAnEmptyBandLogFile) {
  const std::string sample = std::string(TEST_SOURCE_DIR) + "/samples/fieldday";
  console::PosixDisk disk(sample);
  console::Files files(disk);
  const Settings settings = read_whole(files);
  ASSERT_FALSE(settings.bands.empty());

  // The empty band log file as contest_setup creates it.
  console::testing::TempDir made;
  console::PosixDisk made_disk(made.path());
  console::Files made_files(made_disk);
  open_band_log(made_files, 1, "HM20.DAT");
  write_empty_log(made_files, 1);
  made_files.close(1);
  ASSERT_EQ(made.read("HM20.DAT"), testing::kEmptyBandLog);

  std::set<std::string> expected = {std::string(kContestFileName)};
  for (const std::string& band : settings.bands) {
    const std::string name = band_log_file_name(band);
    expected.insert(name);
    std::ifstream in(sample + "/" + name, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, made.read("HM20.DAT")) << name;
  }
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(sample))
    names.insert(e.path().filename().string());
  EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace contest
