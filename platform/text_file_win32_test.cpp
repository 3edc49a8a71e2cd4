// What Windows lets another program do to the run log: hold it open without sharing it.
#include <gtest/gtest.h>

#include "platform/platform_error.h"
#include "platform/text_file.h"
#include "tests/test_support.h"

TEST(TextFileWin32, ALogHeldOpenByAnotherProgramIsAFileErrorNamingIt) {
  ScratchWorkingDir dir;
  const FileHeldOpen held("drv.log");
  try {
    TextFile().Rewrite("drv.log");
    FAIL() << "drv.log was opened";
  } catch (const FileError& error) {
    EXPECT_EQ(error.FileName(), "drv.log");
  }
}
