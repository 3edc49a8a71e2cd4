#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// (after windows.h)
#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include <string>

#include "platform/environment.h"
#include "platform/error_text.h"
#include "platform/platform_error.h"
#include "platform/printer_turn.h"
#include "platform/wide_text_win32.h"

namespace {

[[noreturn]] void ThrowTurnError(const std::string& path, FileReason reason) {
  throw FileError(path, FileAction::Turn, reason);
}

[[noreturn]] void ThrowTurnError(const std::string& path, DWORD error) {
  throw FileError(path, FileAction::Turn, FileReason::SystemError, error);
}

// The access list of the folders of the turns, whoever makes them: SYSTEM and the administrators may do everything;
// Authenticated Users and Users (every user and service of the machine) may list the folder, pass through it and
// add files and folders, and read (so lock) every file in it; the creator of a file may do everything with it. So
// nobody but its maker (and the administrators) may write, delete or replace a file, and the folder's list is fixed
// here rather than taken from the folder above it (P).
//   0x1200af: FILE_LIST_DIRECTORY, FILE_ADD_FILE, FILE_ADD_SUBDIRECTORY, FILE_READ_EA, FILE_TRAVERSE,
//             FILE_READ_ATTRIBUTES, READ_CONTROL, SYNCHRONIZE; FR: FILE_GENERIC_READ; OIIO: for the files in it only.
constexpr const char* kFolderAccess =
    "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;;0x1200af;;;AU)(A;;0x1200af;;;BU)(A;OIIO;FR;;;AU)(A;OIIO;FR;;;BU)"
    "(A;OIIO;FA;;;CO)";

// A security descriptor made from SDDL, freed with the object.
class SecurityDescriptor {
 public:
  explicit SecurityDescriptor(const char* sddl) {
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor_, nullptr)) {
      descriptor_ = nullptr;
    }
  }
  ~SecurityDescriptor() { ::LocalFree(descriptor_); }
  SecurityDescriptor(const SecurityDescriptor&) = delete;
  SecurityDescriptor& operator=(const SecurityDescriptor&) = delete;
  PSECURITY_DESCRIPTOR Get() const { return descriptor_; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
};

// A folder of the locks: made with kFolderAccess when missing, and refused when it is a reparse point (a link
// elsewhere) or no folder.
void MakeFolder(const std::string& path) {
  const SecurityDescriptor access(kFolderAccess);
  if (access.Get() == nullptr) ThrowTurnError(path, ::GetLastError());
  SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), access.Get(), FALSE};
  const std::wstring folder = WideFromUtf8(path);
  if (!::CreateDirectoryW(folder.c_str(), &attributes) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
    ThrowTurnError(path, ::GetLastError());
  }
  const DWORD found = ::GetFileAttributesW(folder.c_str());
  if (found == INVALID_FILE_ATTRIBUTES) ThrowTurnError(path, ::GetLastError());
  if ((found & FILE_ATTRIBUTE_DIRECTORY) == 0 || (found & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    ThrowTurnError(path, FileReason::NotOwnFolder);
  }
}

// True when the group holds every user of the machine: Everyone, Authenticated Users or Users.
bool IsEveryUser(PSID sid) {
  for (const WELL_KNOWN_SID_TYPE type : {WinWorldSid, WinAuthenticatedUserSid, WinBuiltinUsersSid}) {
    BYTE group[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof group;
    if (::CreateWellKnownSid(type, nullptr, group, &size) && ::EqualSid(sid, group)) return true;
  }
  return false;
}

// True when the access list grants every user all of rights on its own object: its entries, in order, allow them to
// a group of every user before any entry denies any of them to anyone. An object without a list is open to all.
bool GrantsEveryUser(const ACL* list, ACCESS_MASK rights) {
  if (list == nullptr) return true;
  GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
  ACCESS_MASK granted = 0;
  for (DWORD index = 0; index < list->AceCount; ++index) {
    void* entry = nullptr;
    if (!::GetAce(const_cast<ACL*>(list), index, &entry)) return false;
    const auto* header = static_cast<const ACE_HEADER*>(entry);
    if ((header->AceFlags & INHERIT_ONLY_ACE) != 0) continue;  // for what is made in it, not for itself
    if (header->AceType == ACCESS_ALLOWED_ACE_TYPE) {
      auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
      ACCESS_MASK mask = allowed->Mask;
      ::MapGenericMask(&mask, &mapping);
      if (IsEveryUser(&allowed->SidStart)) granted |= mask;
    } else if (header->AceType == ACCESS_DENIED_ACE_TYPE) {
      ACCESS_MASK mask = static_cast<ACCESS_DENIED_ACE*>(entry)->Mask;
      ::MapGenericMask(&mask, &mapping);
      if ((mask & rights & ~granted) != 0) return false;
    }
    if ((granted & rights) == rights) return true;
  }
  return false;
}

}  // namespace

std::string TurnFolder() {
  if (const std::optional<std::string> hook = EnvironmentValue(kTurnFolderVariable)) return *hook;
  // ProgramData: one folder for every user and service of the machine.
  wchar_t common[MAX_PATH];
  if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, common))) {
    throw FileError("ProgramData", FileAction::Turn, FileReason::NoFolder);
  }
  return TurnFolderIn(Utf8FromWide(common));
}

std::string TurnFolderIn(const std::string& parent) {
  std::string folder = parent + "\\fiscal-driver";
  MakeFolder(folder);
  folder += "\\locks";
  MakeFolder(folder);
  return folder;
}

std::string TurnFolderAccessList() { return kFolderAccess; }

EveryUserRights EveryUserRightsIn(const std::string& folder) {
  const std::wstring wideFolder = WideFromUtf8(folder);
  const DWORD found = ::GetFileAttributesW(wideFolder.c_str());
  if (found == INVALID_FILE_ATTRIBUTES || (found & FILE_ATTRIBUTE_DIRECTORY) == 0) return {};
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // Every user passes through folders (the right to bypass traverse checking is everyone's), so any file in it opens
  // by its access list alone.
  EveryUserRights rights{.OpenFiles = true};
  if (::GetNamedSecurityInfoW(wideFolder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list,
                              nullptr, &descriptor) == ERROR_SUCCESS) {
    rights.MakeFiles = GrantsEveryUser(list, FILE_ADD_FILE);
    ::LocalFree(descriptor);
  }
  return rights;
}

TurnLockFile::TurnLockFile(const std::string& folder, const std::string& name, bool create)
    : path_(folder + "\\" + name) {
  // Shared with every reader and writer, so that every run and probe opens it at the same time, but with nobody who
  // would delete or rename it meanwhile; a reparse point is opened itself, not followed, and refused below.
  const HANDLE file = ::CreateFileW(WideFromUtf8(path_).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, create ? OPEN_ALWAYS : OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (!create && error == ERROR_FILE_NOT_FOUND) {
      throw TurnFileMissing(path_, FileAction::Turn, FileReason::Missing);
    }
    ThrowTurnError(path_, error);
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    ::CloseHandle(file);
    ThrowTurnError(path_, FileReason::NotRegular);
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

TurnLockFile::~TurnLockFile() { ::CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

bool TurnLockFile::EveryUserMayLock() const {
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(reinterpret_cast<HANDLE>(handle_), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                        &list, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  const bool granted = GrantsEveryUser(list, FILE_GENERIC_READ);
  ::LocalFree(descriptor);
  return granted;
}

bool TurnLockFile::TryLock(bool exclusive) {
  OVERLAPPED at{};  // the first byte stands for the whole file
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (::LockFileEx(reinterpret_cast<HANDLE>(handle_), flags, 0, 1, 0, &at)) return true;
  const DWORD error = ::GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return false;
  ThrowTurnError(path_, error);
}

void TurnLockFile::Unlock() {
  OVERLAPPED at{};
  ::UnlockFileEx(reinterpret_cast<HANDLE>(handle_), 0, 1, 0, &at);
}
