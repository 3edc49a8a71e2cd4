#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/platform_error.h"

namespace {

std::string NameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ExclusiveFileLock::ExclusiveFileLock(const std::string& path) {
  const std::string name = NameOf(path);
  if (IsLink(path)) throw FileError(name, FileAction::Lock, FileReason::SymbolicLink);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) throw FileError(name, FileAction::Lock, FileReason::SystemError, static_cast<unsigned long>(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw FileError(name, FileAction::Lock, FileReason::NotRegular);
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) throw FileLockedError(name, FileAction::Lock, FileReason::Locked);
    throw FileError(name, FileAction::Lock, FileReason::SystemError, static_cast<unsigned long>(error));
  }
  handle_ = fd;
}

// Closing the descriptor releases the lock.
ExclusiveFileLock::~ExclusiveFileLock() { ::close(static_cast<int>(handle_)); }
