// What only POSIX lets a test make for the run log: a full disk, named pipes, devices.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform_error.h"
#include "platform/text_file.h"
#include "tests/test_support.h"

// A write that fails must close the file by itself and name it in the error.
TEST(TextFilePosix, FailuresNameTheFile) {
  ScratchWorkingDir dir;
  TextFile file;
  file.Rewrite("drv.log");
  file.WriteLine("line");
  try {
    const FileSizeLimit full(8);
    file.WriteLine("a line that does not fit");
    FAIL() << "the write should fail";
  } catch (const FileError& error) {
    EXPECT_EQ(error.FileName(), "drv.log");
  }
  EXPECT_FALSE(file.IsOpen());
  // Refused by the open check in WriteLine, before any system call.
  EXPECT_THROW(file.WriteLine("after the failure"), FileError);
}

// Puts five things that are not plain files where the log should go and expects each to be refused
// with its reason. A blocking open of the pipe would hang the test, since nobody reads from it.
TEST(TextFilePosix, OnlyARegularFileIsWrittenNothingWaitsForAPipeAndNoLinkIsFollowed) {
  ScratchWorkingDir dir;
  ASSERT_EQ(::mkfifo("pipe.log", 0666), 0);
  ASSERT_EQ(::mkdir("dir.log", 0777), 0);
  WriteBytes("target.txt", "the host's file");
  ASSERT_EQ(::symlink("/dev/null", "device.log"), 0);
  ASSERT_EQ(::symlink("target.txt", "link.log"), 0);
  ASSERT_EQ(::symlink("missing.txt", "dangling.log"), 0);
  struct Case {
    const char* name;
    const char* reason;
  };
  // Links are tested for first, so device.log is reported as a link although it leads to a device,
  // and dangling.log is refused although its target does not exist.
  for (const Case& c : {Case{"pipe.log", "not a regular file"}, Case{"dir.log", "not a regular file"},
                        Case{"device.log", "a symbolic link"}, Case{"link.log", "a symbolic link"},
                        Case{"dangling.log", "a symbolic link"}}) {
    try {
      TextFile().Rewrite(c.name);
      FAIL() << c.name << " was opened";
    } catch (const FileError& error) {
      EXPECT_EQ(error.FileName(), c.name);
      EXPECT_THAT(error.what(), ::testing::HasSubstr(c.reason));
    }
  }
  // Had a link been followed, target.txt would now be empty and missing.txt would exist.
  EXPECT_EQ(ReadBytes("target.txt"), "the host's file");
  EXPECT_FALSE(ReadBytes("missing.txt"));
}
