#include "platform/text_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform_error.h"
#include "tests/test_support.h"

TEST(TextFile, LinesEndInCrLfAndReachTheDiskWhenTheBufferFillsOrAtClose) {
  ScratchWorkingDir dir;
  WriteBytes("drv.log", "older contents");
  TextFile file;
  file.Rewrite("drv.log");
  file.WriteLine("Nowa homologacja");
  file.WriteLine("");
  EXPECT_EQ(ReadBytes("drv.log"), "");
  const std::string line(100, 'x');
  for (int i = 0; i < 50; ++i) file.WriteLine(line);
  EXPECT_GE(ReadBytes("drv.log")->size(), 4096u);
  file.Close();
  EXPECT_EQ(ReadBytes("drv.log")->size(), 20u + 50 * 102);
  EXPECT_EQ(ReadBytes("drv.log")->substr(0, 20), "Nowa homologacja\r\n\r\n");
}

TEST(TextFile, FailuresNameTheFile) {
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
  EXPECT_THROW(TextFile().Rewrite("no/such/dir/drv.log"), FileError);
}

TEST(TextFile, OnlyARegularFileIsWrittenAndNothingWaitsForAPipe) {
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
