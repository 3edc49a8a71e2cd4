#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/descriptor_posix.h"
#include "platform/error_text.h"
#include "platform/file_system.h"
#include "platform/platform_error.h"
#include "platform/printer_turn.h"

namespace {

[[noreturn]] void ThrowTurnError(const std::string& path, FileReason reason) {
  throw FileError(path, FileAction::Turn, reason);
}

[[noreturn]] void ThrowTurnError(const std::string& path, int error) {
  throw FileError(path, FileAction::Turn, FileReason::SystemError, static_cast<unsigned long>(error));
}

// Read-only is enough for flock, so a file that another user created is lockable by everyone who can read it.
// Without blocking, should a FIFO stand in its place; never through a link.
constexpr int kOpenFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// The folder's own name in the system's lock folder, and the mode it is made with: every user may make files in it,
// and only remove or rename their own.
constexpr const char* kFolderName = "fiscal-driver";
constexpr mode_t kFolderMode = 01777;

// True when the mode grants owner, group and others each of the bits given for others (e.g. S_IROTH).
bool EveryClassHas(mode_t mode, mode_t otherBits) {
  const mode_t all = otherBits | (otherBits << 3) | (otherBits << 6);
  return (mode & all) == all;
}

// Opens the lock file, creating it when missing and asked to. The existing file is opened without O_CREAT, which a
// sticky folder such as /run/lock refuses for another user's file (fs.protected_regular); a new one is made readable
// by all.
int OpenLockFile(const std::string& path, bool create) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int existing = ::open(path.c_str(), kOpenFlags);
    if (existing >= 0) return existing;
    if (errno != ENOENT) ThrowTurnError(path, errno);
    if (!create) throw TurnFileMissing(path, FileAction::Turn, FileReason::Missing);
    Descriptor created(::open(path.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0666));
    if (created.Get() >= 0) {
      if (::fchmod(created.Get(), 0666) != 0) ThrowTurnError(path, errno);  // whatever this process's umask
      return created.Release();
    }
    if (errno != EEXIST) ThrowTurnError(path, errno);
    // Another process made it meanwhile: open theirs.
  }
  ThrowTurnError(path, FileReason::Vanishing);
}

}  // namespace

std::string TurnFolderIn(const std::string& parent) {
  std::string folder = parent + "/" + kFolderName;
  const bool made = ::mkdir(folder.c_str(), kFolderMode) == 0;
  if (!made && errno != EEXIST) ThrowTurnError(folder, errno);
  const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.Get() < 0) {
    if (errno == ENOTDIR || errno == ELOOP) ThrowTurnError(folder, FileReason::NotOwnFolder);
    ThrowTurnError(folder, errno);
  }
  if (made && ::fchmod(fd.Get(), kFolderMode) != 0) ThrowTurnError(folder, errno);  // whatever the umask
  return folder;
}

std::string TurnFolder() {
  if (const char* hook = std::getenv(kTurnFolderVariable); hook != nullptr && *hook != '\0') return hook;
  for (const char* lockFolder : {"/run/lock", "/var/lock"}) {
    if (DirectoryExists(lockFolder)) return TurnFolderIn(lockFolder);
  }
  throw FileError("/run/lock", FileAction::Turn, FileReason::NoFolder);
}

std::string TurnFolderAccessList() { return ""; }

EveryUserRights EveryUserRightsIn(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return {EveryClassHas(st.st_mode, S_IXOTH), EveryClassHas(st.st_mode, S_IWOTH | S_IXOTH)};
}

TurnLockFile::TurnLockFile(const std::string& folder, const std::string& name, bool create)
    : path_(folder + "/" + name) {
  Descriptor fd(OpenLockFile(path_, create));
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) ThrowTurnError(path_, errno);
  if (!S_ISREG(st.st_mode)) ThrowTurnError(path_, FileReason::NotRegular);
  handle_ = fd.Release();
}

TurnLockFile::~TurnLockFile() { ::close(static_cast<int>(handle_)); }

bool TurnLockFile::EveryUserMayLock() const {
  struct stat st {};
  return ::fstat(static_cast<int>(handle_), &st) == 0 && EveryClassHas(st.st_mode, S_IROTH);
}

bool TurnLockFile::TryLock(bool exclusive) {
  for (;;) {
    if (::flock(static_cast<int>(handle_), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return true;
    if (errno == EWOULDBLOCK) return false;
    if (errno != EINTR) ThrowTurnError(path_, errno);
  }
}

void TurnLockFile::Unlock() { ::flock(static_cast<int>(handle_), LOCK_UN); }
