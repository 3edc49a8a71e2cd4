// What Windows lets another program do to the INI files: hold one open without sharing it.
#include <gtest/gtest.h>

#include <string>

#include "platform/ini_file.h"
#include "platform/platform_error.h"
#include "tests/test_support.h"

namespace {

// A lone delete on a file held open elsewhere must fail quietly, while a write inside an Update
// must throw; neither may change the file.
const char* const kPath = ".\\TEST.INI";

class IniFileWin32Test : public ::testing::Test {
 private:
  ScratchWorkingDir dir_;
};

TEST_F(IniFileWin32Test, AFileHeldOpenByAnotherProgramIsAFileErrorAndStaysAsItWas) {
  WriteBytes("TEST.INI", "[A]\r\nk=1\r\nm=2\r\n");
  TIniFile ini(kPath);
  {
    const FileHeldOpen held("TEST.INI");
    EXPECT_NO_THROW(ini.DeleteKey("A", "k"));
    try {
      TIniFile::Update update(ini);
      ini.WriteValue("A", "k", "3");
      update.Commit();
      FAIL() << "no FileError";
    } catch (const FileError& e) {
      EXPECT_EQ(e.FileName(), "TEST.INI");
    }
  }
  // Read after held's scope ends, since a handle that shares nothing would block this too.
  EXPECT_EQ(ReadBytes("TEST.INI"), "[A]\r\nk=1\r\nm=2\r\n");
  // The failed Update must not stop the same object from writing once the file is free.
  ini.WriteValue("A", "k", "4");
  EXPECT_EQ(ReadBytes("TEST.INI"), "[A]\r\nk=4\r\nm=2\r\n");
}

}  // namespace
