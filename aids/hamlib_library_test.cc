#include "aids/hamlib_library.h"

#include <gtest/gtest.h>

#include <string>

namespace aids {
namespace {

TEST(HamlibLibrary, LoadsHamlibWithEveryCallTheRigMonitorMakes) {
  std::string error = "stale";
  const HamlibLibrary* hamlib = HamlibLibrary::get(error);
  ASSERT_NE(hamlib, nullptr) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(HamlibLibrary::get(error), hamlib);
  // The dummy rig is in every hamlib.
  hamlib->rig_load_all_backends();
  EXPECT_NE(hamlib->rig_get_caps(RIG_MODEL_DUMMY), nullptr);
  EXPECT_STREQ(hamlib->rig_strrmode(RIG_MODE_CW), "CW");
}

TEST(HamlibLibrary, ALibraryThatIsMissingOrNotHamlibIsRefusedWithWhy) {
  std::string error;
  EXPECT_EQ(HamlibLibrary::load("libhamlib-absent.so.99", error), nullptr);
  EXPECT_NE(error.find("libhamlib-absent.so.99"), std::string::npos) << error;

  EXPECT_EQ(HamlibLibrary::load("libc.so.6", error), nullptr);
  EXPECT_EQ(error, "libc.so.6: the library lacks rig_set_debug");
}

}  // namespace
}  // namespace aids
