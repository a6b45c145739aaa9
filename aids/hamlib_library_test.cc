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
  // A call that needs no rig (the rig monitor alone registers hamlib's
  // models, once).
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
