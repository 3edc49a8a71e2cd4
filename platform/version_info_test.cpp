#include "platform/version_info.h"

#include <gtest/gtest.h>

TEST(VersionInfo, ProgramVersionComesFromTheBuild) { EXPECT_EQ(ProgramVersion(), "2.1.1.4"); }

TEST(VersionInfo, EmptyFileVersionFallsBackToTheFixedVersion) {
  EXPECT_EQ(VersionString({"", {3, 0, 12, 7}}), "3.0.12.7");
  EXPECT_EQ(VersionString({"9.9", {3, 0, 12, 7}}), "9.9");
}
