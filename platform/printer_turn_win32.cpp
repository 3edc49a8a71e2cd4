#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// (after windows.h)
#include <shlobj.h>

#include <string>

#include "platform/error_text.h"
#include "platform/platform_error.h"
#include "platform/printer_turn.h"

namespace {

[[noreturn]] void ThrowTurnError(const std::string& path, const std::string& reason) {
  throw FileError(path, "cannot use the printer's lock " + path + ": " + reason);
}

[[noreturn]] void ThrowTurnError(const std::string& path, DWORD error) { ThrowTurnError(path, SystemErrorText(error)); }

// A folder of the locks: made when missing, and refused when it is a reparse point (a link elsewhere).
void MakeFolder(const std::string& path) {
  if (!::CreateDirectoryA(path.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
    ThrowTurnError(path, ::GetLastError());
  }
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) ThrowTurnError(path, ::GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    ThrowTurnError(path, "not a folder of its own");
  }
}

}  // namespace

std::string TurnFolder() {
  char hook[MAX_PATH];
  const DWORD length = ::GetEnvironmentVariableA(kTurnFolderVariable, hook, MAX_PATH);
  if (length > 0 && length < MAX_PATH) return std::string(hook, length);
  // ProgramData: one folder for every user and service of the machine, where every user may make files; a file one
  // user makes there is readable by all, and a read handle is enough for LockFileEx.
  char common[MAX_PATH];
  if (FAILED(::SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, common))) {
    throw FileError("ProgramData", "no lock folder: the system names no ProgramData folder");
  }
  std::string folder = std::string(common) + "\\fiscal-driver";
  MakeFolder(folder);
  folder += "\\locks";
  MakeFolder(folder);
  return folder;
}

TurnLockFile::TurnLockFile(const std::string& name) : path_(TurnFolder() + "\\" + name) {
  // Shared with everyone, so that every run and probe opens it at the same time; a reparse point is opened itself,
  // not followed, and refused below.
  const HANDLE file =
      ::CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) ThrowTurnError(path_, ::GetLastError());
  BY_HANDLE_FILE_INFORMATION information{};
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    ::CloseHandle(file);
    ThrowTurnError(path_, "not a regular file");
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

TurnLockFile::~TurnLockFile() { ::CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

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
