#include "platform/file_lock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "tests/test_support.h"

namespace {

// The message of the lock's refusal, or "" when it was taken (and is given back at once).
std::string Refusal(const std::string& path) {
  try {
    const ExclusiveFileLock lock(path);
    return "";
  } catch (const FileLockedError& error) {
    EXPECT_EQ(error.FileName(), "DRIVER.LCK");
    return error.what();
  }
}

TEST(ExclusiveFileLockTest, TwoLocksOfOneFileExcludeEachOtherUntilTheFirstEnds) {
  ScratchDir dir;
  const std::string path = dir / "DRIVER.LCK";
  auto first = std::make_unique<ExclusiveFileLock>(path);
  EXPECT_EQ(ReadBytes(path), "");  // made empty
  EXPECT_EQ(Refusal(path), "DRIVER.LCK is locked: another run is working in this directory");
  EXPECT_EQ(Refusal(path), "DRIVER.LCK is locked: another run is working in this directory");  // nothing was left
  first.reset();
  EXPECT_EQ(Refusal(path), "");
  EXPECT_EQ(ReadBytes(path), "");  // left in place
}

TEST(ExclusiveFileLockTest, AProgramReadingTheFileNeitherStopsALockNorIsStoppedByIt) {
  ScratchDir dir;
  const std::string path = dir / "DRIVER.LCK";
  WriteBytes(path, "");
  std::ifstream before(path, std::ios::binary);
  ASSERT_TRUE(before.is_open());
  {
    const ExclusiveFileLock lock(path);
    std::ifstream during(path, std::ios::binary);
    EXPECT_TRUE(during.is_open());
    EXPECT_EQ(Refusal(path), "DRIVER.LCK is locked: another run is working in this directory");
  }
  EXPECT_EQ(Refusal(path), "");
}

}  // namespace
