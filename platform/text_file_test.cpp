#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>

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

TEST(TextFile, AFileThatCannotBeCreatedIsAFileErrorNamingIt) {
  ScratchWorkingDir dir;
  std::filesystem::create_directory("dir.log");
  for (const char* name : {"dir.log", "no/such/dir/drv.log"}) {
    try {
      TextFile().Rewrite(name);
      FAIL() << name << " was opened";
    } catch (const FileError& error) {
      EXPECT_EQ(error.FileName(), name);
    }
  }
}
