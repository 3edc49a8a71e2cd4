// What Windows lets other programs do with DRIVER.LCK while runs take it: open it with any share mode that lets a
// run read it (a virus scanner, a backup), or without sharing it at all; delete or rename it under a run.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "platform/file_lock.h"
#include "tests/test_support.h"

namespace {

// Another program's handle on the file, open while the object lives.
class OtherHandle {
 public:
  OtherHandle(const std::string& path, DWORD access, DWORD sharing)
      : handle_(::CreateFileA(path.c_str(), access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~OtherHandle() {
    if (Open()) ::CloseHandle(handle_);
  }
  OtherHandle(const OtherHandle&) = delete;
  OtherHandle& operator=(const OtherHandle&) = delete;
  bool Open() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

TEST(ExclusiveFileLockWin32Test, ReadersOfEveryShareModeThatLetsARunReadNeverStopIt) {
  ScratchDir dir;
  const std::string path = dir / "DRIVER.LCK";
  WriteBytes(path, "");
  struct Case {
    const char* reader;
    DWORD access;
    DWORD sharing;
  };
  const Case cases[] = {
      {"a virus scanner", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
      {"a reader sharing with readers and writers", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE},
      {"a backup sharing with readers alone", GENERIC_READ, FILE_SHARE_READ},
      {"a look at the attributes alone", FILE_READ_ATTRIBUTES, 0},
  };
  for (const Case& c : cases) {
    {
      const OtherHandle before(path, c.access, c.sharing);
      ASSERT_TRUE(before.Open()) << c.reader;
      const ExclusiveFileLock lock(path);  // throws when the reader stops the run
      const OtherHandle during(path, c.access, c.sharing);
      EXPECT_TRUE(during.Open()) << c.reader;
      EXPECT_THROW(ExclusiveFileLock second(path), FileLockedError) << c.reader;
    }
    EXPECT_NO_THROW(ExclusiveFileLock again(path)) << c.reader;
  }
}

TEST(ExclusiveFileLockWin32Test, WhileARunHoldsTheLockNobodyDeletesOrRenamesTheFile) {
  ScratchDir dir;
  const std::string path = dir / "DRIVER.LCK";
  const std::string renamed = dir / "OTHER.LCK";
  {
    const ExclusiveFileLock lock(path);
    EXPECT_FALSE(::DeleteFileA(path.c_str()));
    EXPECT_FALSE(::MoveFileExA(path.c_str(), renamed.c_str(), MOVEFILE_REPLACE_EXISTING));
    const OtherHandle deleter(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    EXPECT_FALSE(deleter.Open());
    EXPECT_THROW(ExclusiveFileLock second(path), FileLockedError);
  }
  EXPECT_EQ(ReadBytes(path), "");
  EXPECT_FALSE(ReadBytes(renamed));
}

TEST(ExclusiveFileLockWin32Test, AProgramHoldingTheFileWithoutSharingItIsNamedNotMistakenForARun) {
  ScratchDir dir;
  const std::string path = dir / "DRIVER.LCK";
  const FileHeldOpen held(path);
  try {
    const ExclusiveFileLock lock(path);
    FAIL() << "locked a file held without sharing";
  } catch (const FileLockedError& error) {
    EXPECT_EQ(error.FileName(), "DRIVER.LCK");
    EXPECT_EQ(std::string(error.what()), "DRIVER.LCK is locked: another program holds it open without sharing it");
  }
}

}  // namespace
