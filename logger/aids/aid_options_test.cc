#include "logger/aids/aid_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "aids/testing/data_files.h"
#include "console/testing/fakes.h"

namespace logger {
namespace {

struct Read {
  std::optional<int> status;
  std::string err;
  AidRequest request;
};

// Reads `args` as the logger's command line would, with the aids' options.
Read read(std::vector<std::string> args) {
  Read r;
  console::ProgramDescription program{"contest_logger", "Logs.\n", "", {}};
  add_aid_options(program, r.request);
  args.insert(args.begin(), "logger");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  r.status =
      console::read_command_line(static_cast<int>(args.size()), argv.data(), program, out, err);
  r.err = err.str();
  return r;
}

TEST(AidOptions, EachOptionFillsInItsPartOfTheRequest) {
  Read r =
      read({"--rig", "2", "--rig-port=127.0.0.1:4532", "--scp", "MASTER.SCP", "--cty=cty.dat"});
  EXPECT_EQ(r.status, std::nullopt) << r.err;
  EXPECT_EQ(r.request.rig_model, 2);
  EXPECT_EQ(r.request.rig_port, "127.0.0.1:4532");
  EXPECT_EQ(r.request.master_list, "MASTER.SCP");
  EXPECT_EQ(r.request.country_file, "cty.dat");

  // --rig-port before --rig will do; hamlib's dummy rig needs no port.
  r = read({"--rig-port", "/dev/ttyUSB0", "--rig", "3073"});
  EXPECT_EQ(r.status, std::nullopt) << r.err;
  EXPECT_EQ(r.request.rig_model, 3073);
  r = read({"--rig=1"});
  EXPECT_EQ(r.status, std::nullopt) << r.err;
  EXPECT_EQ(r.request.rig_port, std::nullopt);
  EXPECT_EQ(r.request.master_list, std::nullopt);
  EXPECT_FALSE(r.request.follow_rig);
  EXPECT_FALSE(r.request.rate);

  // The two switches, --follow-rig after --rig or before it.
  r = read({"--follow-rig", "--rig", "1", "--rate"});
  EXPECT_EQ(r.status, std::nullopt) << r.err;
  EXPECT_TRUE(r.request.follow_rig);
  EXPECT_TRUE(r.request.rate);
  r = read({"--rate"});
  EXPECT_EQ(r.status, std::nullopt) << r.err;
  EXPECT_TRUE(r.request.rate);
  EXPECT_FALSE(r.request.follow_rig);
}

// Each refusal is one line on standard error and exit status 2, before
// anything is read or started.
TEST(AidOptions, AWrongRigOrAPortWithoutARigIsAUsageError) {
  const std::string hint = " (rigctl -l lists them)";
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--rig-port", "127.0.0.1:4532"}, "option '--rig-port' needs '--rig'"},
      {{"--follow-rig", "--rate"}, "option '--follow-rig' needs '--rig'"},
      {{"--rig", "99999"}, "option '--rig': hamlib knows no rig model 99999" + hint},
      {{"--rig", "99999", "--rig", "99999"},
       "option '--rig': hamlib knows no rig model 99999" + hint},
      {{"--rig", "IC7300"}, "option '--rig': 'IC7300' is no hamlib rig model number" + hint},
      {{"--rig", "0"}, "option '--rig': '0' is no hamlib rig model number" + hint},
      {{"--rig", "-2"}, "option '--rig': '-2' is no hamlib rig model number" + hint},
      {{"--rig", "2x"}, "option '--rig': '2x' is no hamlib rig model number" + hint},
      {{"--rig="}, "option '--rig': '' is no hamlib rig model number" + hint},
      {{"--rig", "99999999999"},
       "option '--rig': '99999999999' is no hamlib rig model number" + hint},
      {{"--scp="}, "option '--scp' needs a file name"},
      {{"--cty="}, "option '--cty' needs a file name"},
      {{"--rig"}, "option '--rig' needs a value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    const Read r = read(c.args);
    EXPECT_EQ(r.status, console::kExitUsage);
    EXPECT_EQ(r.err, "logger: " + c.message + " (see 'logger --help')\n");
  }
}

TEST(LoadedAids, ReadsTheListsThatWereAskedFor) {
  console::testing::TempDir dir;
  dir.write("MASTER.SCP", std::string(aids::testing::kMasterList));
  dir.write("cty.dat", std::string(aids::testing::kCountryFile));
  std::string error;
  AidRequest request;
  std::unique_ptr<LoadedAids> none = LoadedAids::load(request, error);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->aids().master_list, nullptr);
  EXPECT_EQ(none->aids().countries, nullptr);
  EXPECT_EQ(none->aids().rig, nullptr);
  EXPECT_FALSE(none->aids().rate);
  EXPECT_FALSE(none->aids().follow_rig);

  request.master_list = dir.file("MASTER.SCP");
  request.country_file = dir.file("cty.dat");
  const std::unique_ptr<LoadedAids> both = LoadedAids::load(request, error);
  ASSERT_NE(both, nullptr) << error;
  EXPECT_EQ(error, "");
  ASSERT_NE(both->aids().master_list, nullptr);
  EXPECT_EQ(both->aids().master_list->size(), 10u);
  ASSERT_NE(both->aids().countries, nullptr);
  EXPECT_EQ(both->aids().countries->countries().size(), 5u);
  EXPECT_EQ(both->aids().rig, nullptr);

  request = AidRequest{};
  request.rate = true;
  const std::unique_ptr<LoadedAids> rate = LoadedAids::load(request, error);
  ASSERT_NE(rate, nullptr) << error;
  EXPECT_TRUE(rate->aids().rate);
  EXPECT_FALSE(rate->aids().follow_rig);
}

// A file that cannot be read, holds nothing of its kind or has a line that
// is not is refused with a line naming it, whichever of the two it is: a
// list that was cut, damaged or given for the other is never half used.
TEST(LoadedAids, AFileThatWillNotDoIsRefusedWithALineNamingIt) {
  console::testing::TempDir dir;
  dir.write("MASTER.SCP", std::string(aids::testing::kMasterList));
  dir.write("cty.dat", std::string(aids::testing::kCountryFile));
  dir.write("empty", "# nothing but a comment\n");
  dir.write("damaged.scp", "K2AB\nW1AW\nK2 AB\nN2AB\nK-2\n");
  dir.write("damaged.dat", std::string(aids::testing::kCountryFile) +
                               "Nowhere:  05:  08:  XX:  1.0:  2.0:  0.0:  QQ:\n    QQ;\n");
  const struct {
    const char* scp;
    const char* cty;
    std::string error;
  } cases[] = {
      {"missing", nullptr, "cannot read " + dir.file("missing") + ": No such file or directory"},
      {nullptr, "missing", "cannot read " + dir.file("missing") + ": No such file or directory"},
      {".", nullptr, "cannot read " + dir.file(".") + ": Is a directory"},
      {"empty", nullptr, dir.file("empty") + " holds no call"},
      {nullptr, "empty", dir.file("empty") + " holds no country"},
      {"damaged.scp", nullptr, dir.file("damaged.scp") + " line 3: not a call sign (and 1 more)"},
      {nullptr, "damaged.dat",
       dir.file("damaged.dat") + " line 12: continent \"XX\" is not one of AF AN AS EU NA OC SA"},
      // The master list refused first, before the country file is read.
      {"empty", "missing", dir.file("empty") + " holds no call"},
      {"MASTER.SCP", "damaged.dat",
       dir.file("damaged.dat") + " line 12: continent \"XX\" is not one of AF AN AS EU NA OC SA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    AidRequest request;
    if (c.scp) request.master_list = dir.file(c.scp);
    if (c.cty) request.country_file = dir.file(c.cty);
    std::string error;
    EXPECT_EQ(LoadedAids::load(request, error), nullptr);
    EXPECT_EQ(error, c.error);
  }

  // The two files given the wrong way round.
  AidRequest swapped;
  swapped.master_list = dir.file("cty.dat");
  std::string error;
  EXPECT_EQ(LoadedAids::load(swapped, error), nullptr);
  EXPECT_EQ(error.rfind(dir.file("cty.dat") + " ", 0), 0u) << error;
  swapped = {};
  swapped.country_file = dir.file("MASTER.SCP");
  EXPECT_EQ(LoadedAids::load(swapped, error), nullptr);
  EXPECT_EQ(error.rfind(dir.file("MASTER.SCP") + " ", 0), 0u) << error;
}

}  // namespace
}  // namespace logger
