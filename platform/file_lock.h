// An exclusive lock on a file, held by this process while the object lives. The operating system drops it
// when the process ends in any way, so a killed process never leaves it behind.
#ifndef PLATFORM_FILE_LOCK_H
#define PLATFORM_FILE_LOCK_H

#include <cstdint>
#include <string>

#include "platform/platform_error.h"

// What ExclusiveFileLock throws when another process holds the lock.
class FileLockedError : public FileError {
 public:
  using FileError::FileError;
};

class ExclusiveFileLock {
 public:
  // Opens the file (creating it empty when missing; it is left in place afterwards; never through a link) and locks
  // it without waiting. Throws FileLockedError when another process holds the lock, FileError naming the file when
  // it cannot be opened.
  explicit ExclusiveFileLock(const std::string& path);
  ~ExclusiveFileLock();
  ExclusiveFileLock(const ExclusiveFileLock&) = delete;
  ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

 private:
  std::intptr_t handle_ = -1;  // the platform's descriptor or handle
};

#endif  // PLATFORM_FILE_LOCK_H
