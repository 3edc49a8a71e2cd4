/*
 * Locks by holding the file open with a share mode of zero, so there is no separate lock call:
 * opening is locking, and closing the handle unlocks. The constructor refuses links, directories
 * and devices, and stores the handle as an integer for the destructor to cast back.
 */
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "platform/error_text.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/platform_error.h"

ExclusiveFileLock::ExclusiveFileLock(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (IsLink(path)) throw FileError(name, "Cannot lock " + name + ": a symbolic link");
  // Opened without sharing: while this handle lives no other process can open the file at all. A reparse point is
  // opened itself, not followed, and refused below.
  const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // A sharing violation means the file is already open elsewhere, which counts as locked; other
    // errors are plain failures.
    if (error == ERROR_SHARING_VIOLATION) {
      throw FileLockedError(name, name + " is locked: another run is working in this directory");
    }
    throw FileError(name, "Cannot lock " + name + ": " + SystemErrorText(error));
  }
  BY_HANDLE_FILE_INFORMATION information{};
  // Asks the open handle rather than the path, so the answer concerns the very file that was
  // locked.
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    ::CloseHandle(file);
    throw FileError(name, "Cannot lock " + name + ": not a regular file");
  }
  // Reached with a valid handle or not at all, so the destructor needs no check.
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

ExclusiveFileLock::~ExclusiveFileLock() { ::CloseHandle(reinterpret_cast<HANDLE>(handle_)); }
