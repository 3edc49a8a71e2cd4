// The file functions on Windows take UTF-8, and NativeFileName brings a name in the ANSI code page to them: the file
// it names is the one that the system's ANSI functions name by the same bytes.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/platform_error.h"
#include "platform/wide_text_win32.h"
#include "tests/test_support.h"

namespace {

// Names of run log archives as the driver makes them: an identifier's Windows-1250 bytes, and every other byte.
std::vector<std::string> ArchiveNames() {
  std::vector<std::string> names = {W("Łódź$12.log"), W("ŻÓŁĆ-źćńąęś.log"), "000123.log", ".log", "\xA3\xB9\x9F.log"};
  std::string high;
  for (int byte = 0xA0; byte <= 0xFF; ++byte) high += static_cast<char>(byte);
  names.push_back(high + ".log");
  return names;
}

TEST(NativeFileName, NamesTheFileThatTheAnsiFunctionsNameByTheSameBytes) {
  ScratchWorkingDir dir;
  for (const std::string& bytes : ArchiveNames()) {
    SCOPED_TRACE(bytes);
    const HANDLE made =
        ::CreateFileA(bytes.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE) << ::GetLastError();
    ::CloseHandle(made);
    const std::string native = NativeFileName(bytes);
    EXPECT_TRUE(IsRegularFile(native));
    EXPECT_NE(::GetFileAttributesW(WideFromUtf8(native).c_str()), INVALID_FILE_ATTRIBUTES);
    // Moved by the wide functions, it is where MoveFileA would have put it, and nowhere else.
    ASSERT_TRUE(RenameFile(native, "moved"));
    EXPECT_EQ(::GetFileAttributesA(bytes.c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(::MoveFileA("moved", bytes.c_str()));
    EXPECT_TRUE(FileExists(native));
    EXPECT_TRUE(RemoveFile(native));
    EXPECT_FALSE(FileExists(native));
  }
}

// The other way round: a UTF-8 path of any letters reaches the file whole, through every function.
TEST(FileSystemWin32, TakesUtf8PathsOfAnyLetters) {
  ScratchWorkingDir dir;
  const std::string folder = "Sklep Łódź";
  ASSERT_TRUE(CreateDir(folder));
  EXPECT_TRUE(DirectoryExists(folder));
  EXPECT_NE(::GetFileAttributesW(L"Sklep \u0141\u00f3d\u017a"), INVALID_FILE_ATTRIBUTES);
  const std::string file = folder + "\\Żółć ☃.ini";
  WriteWholeFile(file, "[A]\r\n", "Żółć ☃.ini");
  EXPECT_EQ(ReadWholeFile(file), "[A]\r\n");
  EXPECT_TRUE(StampOf(file).has_value());
  EXPECT_TRUE(LocalModificationTime(file).has_value());
  SetWorkingDirectory(folder);
  EXPECT_EQ(ReadWholeFile("Żółć ☃.ini"), "[A]\r\n");
  SetWorkingDirectory("..");
  try {
    SetWorkingDirectory("Żabka");
    FAIL() << "entered a missing folder";
  } catch (const FileError& error) {
    EXPECT_EQ(error.FileName(), "Żabka");
    EXPECT_EQ(error.SystemError(), static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
  }
}

}  // namespace
