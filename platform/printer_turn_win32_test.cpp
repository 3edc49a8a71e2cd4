// The turn folder of a Windows machine: made in ProgramData, with an access list of its own whoever makes it.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <gtest/gtest.h>
#include <windows.h>
// (after windows.h)
#include <sddl.h>
#include <shlobj.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/printer_turn.h"
#include "tests/test_support.h"

namespace {

// The problem as a program reads it, in English.
std::string Text(const TurnProblem& problem) { return TurnProblemText(problem, Reader::Program); }

TEST(PrinterTurnWin32Test, TheMachinesFolderIsMadeInProgramDataWhenNoTestNamesAnother) {
  const EnvironmentVariable hook(kTurnFolderVariable, "");
  char common[MAX_PATH];
  ASSERT_TRUE(SUCCEEDED(::SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, common)));
  const std::string folder = TurnFolder();
  EXPECT_EQ(folder, std::string(common) + "\\fiscal-driver\\locks");
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  const RunTurn run("COM1", std::chrono::seconds(5));
  EXPECT_TRUE(run.Announced()) << Text(run.Problem());
}

// What one trustee of the access list may do: with the folder itself, and with each file made in it.
struct Rights {
  ACCESS_MASK folder = 0;
  ACCESS_MASK files = 0;
};

// The access list's allowed rights by trustee (SID text); a denying entry fails the test.
std::map<std::string, Rights> RightsByTrustee(const ACL& list) {
  std::map<std::string, Rights> rights;
  for (DWORD index = 0; index < list.AceCount; ++index) {
    void* entry = nullptr;
    EXPECT_TRUE(::GetAce(const_cast<ACL*>(&list), index, &entry));
    const auto* header = static_cast<const ACE_HEADER*>(entry);
    EXPECT_EQ(header->AceType, ACCESS_ALLOWED_ACE_TYPE) << "entry " << index;
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    char* sid = nullptr;
    EXPECT_TRUE(::ConvertSidToStringSidA(&allowed->SidStart, &sid));
    Rights& trustee = rights[sid];
    ::LocalFree(sid);
    if ((header->AceFlags & INHERIT_ONLY_ACE) == 0) trustee.folder |= allowed->Mask;
    if ((header->AceFlags & OBJECT_INHERIT_ACE) != 0) trustee.files |= allowed->Mask;
  }
  return rights;
}

TEST(PrinterTurnWin32Test, TheFoldersAccessListLetsEveryUserMakeAndLockFilesAndNobodyTouchAnothersFile) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorA(TurnFolderAccessList().c_str(), SDDL_REVISION_1,
                                                                     &descriptor, nullptr));
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ASSERT_TRUE(::GetSecurityDescriptorControl(descriptor, &control, &revision));
  EXPECT_NE(control & SE_DACL_PROTECTED, 0) << "the list of the folder above must not be inherited";
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL list = nullptr;
  ASSERT_TRUE(::GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted));
  ASSERT_TRUE(present && list != nullptr);
  const std::map<std::string, Rights> rights = RightsByTrustee(*list);
  ::LocalFree(descriptor);

  // What another user would need to spoil a file that is not theirs, or the folder itself.
  const ACCESS_MASK spoiling = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_WRITE_ATTRIBUTES | DELETE |
                               WRITE_DAC | WRITE_OWNER | FILE_DELETE_CHILD;
  const ACCESS_MASK folderUse = FILE_LIST_DIRECTORY | FILE_ADD_FILE | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;
  struct Case {
    const char* trustee;
    const char* sid;
    ACCESS_MASK folder;  // exactly
    ACCESS_MASK files;   // exactly
  };
  const ACCESS_MASK everyUserFolder = rights.count("S-1-5-11") != 0 ? rights.at("S-1-5-11").folder : 0;
  const Case cases[] = {
      {"SYSTEM", "S-1-5-18", FILE_ALL_ACCESS, FILE_ALL_ACCESS},
      {"Administrators", "S-1-5-32-544", FILE_ALL_ACCESS, FILE_ALL_ACCESS},
      {"Authenticated Users", "S-1-5-11", everyUserFolder, FILE_GENERIC_READ},
      {"Users", "S-1-5-32-545", everyUserFolder, FILE_GENERIC_READ},
      {"CREATOR OWNER (the maker of a file)", "S-1-3-0", 0, FILE_ALL_ACCESS},
  };
  EXPECT_EQ(everyUserFolder & folderUse, folderUse);
  EXPECT_EQ(everyUserFolder & spoiling & ~FILE_WRITE_DATA & ~FILE_APPEND_DATA, 0U);  // add file, add folder: no more
  for (const Case& c : cases) {
    ASSERT_EQ(rights.count(c.sid), 1U) << c.trustee;
    EXPECT_EQ(rights.at(c.sid).folder, c.folder) << c.trustee;
    EXPECT_EQ(rights.at(c.sid).files, c.files) << c.trustee;
  }
  EXPECT_EQ(rights.size(), std::size(cases));  // nobody else
}

}  // namespace
