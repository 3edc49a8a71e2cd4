#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/descriptor_posix.h"
#include "platform/text_file.h"

std::optional<FileReason> TextFile::OpenFile(const std::string& path) {
  // Opened without blocking and looked at before it is emptied, should a pipe or device have taken its place, or a
  // hard link to a file of other names (whose other names would lose their contents too); a symbolic link is never
  // followed.
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666));
  const auto failed = [this] {
    lastError_ = LastError();
    return FileReason::SystemError;
  };
  if (fd.Get() < 0) return failed();
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return failed();
  if (!S_ISREG(st.st_mode)) return FileReason::NotRegular;
  if (st.st_nlink > 1) return FileReason::HardLink;
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0 || ::ftruncate(fd.Get(), 0) != 0) {
    return failed();
  }
  fd_ = fd.Release();
  return std::nullopt;
}

bool TextFile::WriteAll(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(static_cast<int>(fd_), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // A short write is no failure: the loop goes on with the remaining bytes.
    done += static_cast<size_t>(n);
  }
  return true;
}

// fd_ is cleared before the result is known, so a failed close is not tried again on a number the
// system may have reused.
bool TextFile::CloseFile() { return ::close(static_cast<int>(std::exchange(fd_, -1))) == 0; }

void TextFile::ReleaseFile() noexcept {
  if (fd_ >= 0) ::close(static_cast<int>(std::exchange(fd_, -1)));
}

unsigned long TextFile::LastError() const { return static_cast<unsigned long>(errno); }
