#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/platform_error.h"
#include "platform/wide_text_win32.h"

ExclusiveFileLock::ExclusiveFileLock(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (IsLink(path)) throw FileError(name, FileAction::Lock, FileReason::SymbolicLink);
  // Read access is all a lock needs, and others may open the file to read or write it meanwhile (a virus scanner, a
  // backup), never to delete or rename it while a run holds it. A reparse point is opened itself, not followed, and
  // refused below.
  const HANDLE file =
      ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_SHARING_VIOLATION) {
      throw FileLockedError(name, FileAction::Lock, FileReason::HeldOpen);
    }
    throw FileError(name, FileAction::Lock, FileReason::SystemError, error);
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    ::CloseHandle(file);
    throw FileError(name, FileAction::Lock, FileReason::NotRegular);
  }
  // The first byte stands for the whole file; the system drops the lock with the handle, however the process ends.
  OVERLAPPED at{};
  if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
      throw FileLockedError(name, FileAction::Lock, FileReason::Locked);
    }
    throw FileError(name, FileAction::Lock, FileReason::SystemError, error);
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

ExclusiveFileLock::~ExclusiveFileLock() { ::CloseHandle(reinterpret_cast<HANDLE>(handle_)); }
