#include "platform/text_file.h"

#include <gtest/gtest.h>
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
  ASSERT_EQ(::symlink("/dev/full", "drv.log"), 0);  // opens fine, every write fails
  TextFile file;
  file.Rewrite("drv.log");
  file.WriteLine("line");
  try {
    file.Close();
    FAIL() << "the close should fail";
  } catch (const FileError& error) {
    EXPECT_EQ(error.FileName(), "drv.log");
  }
  EXPECT_FALSE(file.IsOpen());
  EXPECT_THROW(file.WriteLine("after the failure"), FileError);
  EXPECT_THROW(TextFile().Rewrite("no/such/dir/drv.log"), FileError);
}
