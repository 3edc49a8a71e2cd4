// What only POSIX lets a test make for the INI files: a full disk, file modes, named pipes, symbolic links, a file
// whose reads fail.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "platform/platform_error.h"
#include "tests/test_support.h"

namespace {

const std::string kDefault = "<default>";
const char* const kPath = ".\\TEST.INI";

class IniFilePosixTest : public ::testing::Test {
 private:
  ScratchWorkingDir dir_;
};

TEST_F(IniFilePosixTest, FailedWritesThrowButAFailedDeleteIsSilent) {
  WriteBytes("TEST.INI", "[A]\r\nk=1\r\nm=2\r\n");
  TIniFile ini(kPath);
  {
    const FileSizeLimit limit(1);
    EXPECT_NO_THROW(ini.DeleteKey("A", "k"));
    EXPECT_THROW(ini.WriteValue("A", "k", "3"), FileError);
  }
}

TEST_F(IniFilePosixTest, AWriteReplacesTheFileWholeAndKeepsItsMode) {
  WriteBytes("TEST.INI", "[A]\r\nk=1\r\n");
  ::chmod("TEST.INI", 0640);
  ASSERT_EQ(::symlink("/dev/null", "TEST.INI.tmp"), 0);  // a stale or planted temporary is not followed
  TIniFile ini(kPath);
  ini.WriteValue("A", "k", "2");
  EXPECT_EQ(ReadBytes("TEST.INI"), "[A]\r\nk=2\r\n");
  struct stat st {};
  ASSERT_EQ(::stat("TEST.INI", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("TEST.INI.tmp")));
}

TEST_F(IniFilePosixTest, OnlyARegularFileIsWrittenAndAPipeIsNeitherReadNorWaitedFor) {
  ASSERT_EQ(::mkfifo("TEST.INI", 0666), 0);
  TIniFile ini(kPath);
  EXPECT_EQ(ini.ReadValue("A", "k", kDefault), kDefault);
  try {
    ini.WriteValue("A", "k", "1");
    FAIL() << "no FileError";
  } catch (const FileError& e) {
    EXPECT_EQ(e.FileName(), "TEST.INI");
  }
  struct stat st {};
  ASSERT_EQ(::stat("TEST.INI", &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(IniFilePosixTest, AFailedUpdateLeavesTheFileAsItWas) {
  WriteBytes("TEST.INI", "[A]\r\nk=2\r\n");
  TIniFile ini(kPath);
  {
    TIniFile::Update failing(ini);
    ini.WriteValue("A", "k", "5");
    ini.WriteValue("C", "long", std::string(100, 'x'));
    const FileSizeLimit full(40);
    EXPECT_THROW(failing.Commit(), FileError);
  }
  EXPECT_EQ(ReadBytes("TEST.INI"), "[A]\r\nk=2\r\n");
  EXPECT_EQ(ini.ReadValue("A", "k", kDefault), "2");
}

// A file that is there but cannot be read must not be taken for an empty one: a write would then replace it
// with the written key alone. /proc/self/mem is a regular file whose first bytes no process can read (nothing is
// mapped at address 0), whoever runs the test; a file without read permission stops only those who are not root.
TEST_F(IniFilePosixTest, AFileThatCannotBeReadIsReadAsMissingAndNeverWritten) {
  struct Unreadable {
    const char* what;
    std::function<void()> make;
    std::function<bool()> unchanged;
  };
  const std::string bytes = "[A]\r\nk=1\r\nm=2\r\n";
  std::vector<Unreadable> cases = {
      {"every read fails", [] { std::filesystem::create_symlink("/proc/self/mem", "TEST.INI"); },
       [] {
         return std::filesystem::is_symlink("TEST.INI") &&
                std::filesystem::read_symlink("TEST.INI") == "/proc/self/mem";
       }},
  };
  if (::geteuid() != 0) {
    cases.push_back({"no read permission",
                     [&] {
                       WriteBytes("TEST.INI", bytes);
                       ::chmod("TEST.INI", 0200);
                     },
                     [&] {
                       ::chmod("TEST.INI", 0600);
                       return ReadBytes("TEST.INI") == bytes;
                     }});
  }
  for (const Unreadable& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("TEST.INI");
    c.make();
    TIniFile ini(kPath);
    EXPECT_EQ(ini.ReadValue("A", "k", kDefault), kDefault);
    EXPECT_TRUE(ini.ReadSectionNames().empty());
    try {
      ini.WriteValue("A", "k", "3");
      ADD_FAILURE() << "no FileError";
    } catch (const FileError& e) {
      EXPECT_EQ(e.FileName(), "TEST.INI");
    }
    EXPECT_NO_THROW(ini.DeleteKey("A", "m"));
    {
      TIniFile::Update update(ini);
      EXPECT_THROW(ini.WriteValue("B", "n", "4"), FileError);
      EXPECT_NO_THROW(ini.DeleteKey("A", "m"));
      EXPECT_THROW(update.Commit(), FileError);
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("TEST.INI.tmp")));
    EXPECT_TRUE(c.unchanged());
  }
}

}  // namespace
