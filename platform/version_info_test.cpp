/*
 * Compares the built-in version with the expected one, and shows that a non-empty text wins over
 * the numbers.
 */
#include "platform/version_info.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

TEST(VersionInfo, ProgramVersionComesFromTheBuild) { EXPECT_EQ(ProgramVersion(), kVersion); }

TEST(VersionInfo, EmptyFileVersionFallsBackToTheFixedVersion) {
  EXPECT_EQ(VersionString({"", {3, 0, 12, 7}}), "3.0.12.7");
  EXPECT_EQ(VersionString({"9.9", {3, 0, 12, 7}}), "9.9");
}
