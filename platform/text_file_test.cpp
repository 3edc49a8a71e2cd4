/*
 * Checks TextFile on real files by comparing exact bytes after each step. Rewrite opens and
 * empties the file, WriteLine appends to it, and Close ends the sequence. The refusals are
 * observed as a FileError, whose FileName must be the name given to Rewrite.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/platform_error.h"
#include "tests/test_support.h"

TEST(TextFile, EachLineEndsInCrLfAndIsInTheFileAsSoonAsItIsWritten) {
  ScratchWorkingDir dir;
  WriteBytes("drv.log", "older contents");
  TextFile file;
  file.Rewrite("drv.log");
  // Read before the first WriteLine, so it is Rewrite itself that has to drop the older contents.
  EXPECT_EQ(ReadBytes("drv.log"), "");
  file.WriteLine("Nowa homologacja");
  file.WriteLine("");
  EXPECT_EQ(ReadBytes("drv.log"), "Nowa homologacja\r\n\r\n");  // what a run killed now leaves
  file.Close();
  EXPECT_EQ(ReadBytes("drv.log"), "Nowa homologacja\r\n\r\n");
}

TEST(TextFile, AFileThatCannotBeCreatedIsAFileErrorNamingIt) {
  ScratchWorkingDir dir;
  std::filesystem::create_directory("dir.log");
  // One name is an existing directory, the other lies under directories that do not exist.
  for (const char* name : {"dir.log", "no/such/dir/drv.log"}) {
    try {
      TextFile().Rewrite(name);
      FAIL() << name << " was opened";
    } catch (const FileError& error) {
      EXPECT_EQ(error.FileName(), name);
    }
  }
}

TEST(TextFile, AHardLinkIsRefusedBeforeAnythingIsEmptiedAndItsOtherNamesKeepTheirContents) {
  ScratchWorkingDir dir;
  WriteBytes("target.txt", "the host's file");
  std::filesystem::create_hard_link("target.txt", "drv.log");
  TextFile file;
  try {
    file.Rewrite("drv.log");
    FAIL() << "a hard link was opened";
  } catch (const FileError& error) {
    EXPECT_EQ(error.FileName(), "drv.log");
    EXPECT_EQ(std::string(error.what()), "Cannot write drv.log: a hard link");
  }
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(ReadBytes("target.txt"), "the host's file");
  // Both names share one set of bytes, so emptying through drv.log would show in target.txt as
  // well.
  EXPECT_EQ(ReadBytes("drv.log"), "the host's file");
  // Once it has one name again, it is the log's own file.
  std::filesystem::remove("target.txt");
  file.Rewrite("drv.log");
  file.WriteLine("line");
  file.Close();
  EXPECT_EQ(ReadBytes("drv.log"), "line\r\n");
}
