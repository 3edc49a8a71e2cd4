// What only POSIX lets a test make for the run log: a full disk, named pipes, devices.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform_error.h"
#include "platform/text_file.h"
#include "tests/test_support.h"

TEST(TextFilePosix, FailuresNameTheFile) {
  ScratchWorkingDir dir;
  TextFile file;
  file.Rewrite("drv.log");
  file.WriteLine("line");
  try {
    const FileSizeLimit full(2);
    file.Close();
    FAIL() << "the close should fail";
  } catch (const FileError& error) {
    EXPECT_EQ(error.FileName(), "drv.log");
  }
  EXPECT_FALSE(file.IsOpen());
  EXPECT_THROW(file.WriteLine("after the failure"), FileError);
}

TEST(TextFilePosix, OnlyARegularFileIsWrittenAndNothingWaitsForAPipe) {
  ScratchWorkingDir dir;
  ASSERT_EQ(::mkfifo("pipe.log", 0666), 0);
  ASSERT_EQ(::mkdir("dir.log", 0777), 0);
  ASSERT_EQ(::symlink("/dev/null", "device.log"), 0);
  for (const char* name : {"pipe.log", "dir.log", "device.log"}) {
    try {
      TextFile().Rewrite(name);
      FAIL() << name << " was opened";
    } catch (const FileError& error) {
      EXPECT_EQ(error.FileName(), name);
      EXPECT_THAT(error.what(), ::testing::HasSubstr("not a regular file"));
    }
  }
}
