/*
 * Keeps the descriptor in fd_ and leaves the cause of a failure in errno, where LastFailure picks
 * it up; calls made in between must therefore preserve it.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/error_text.h"
#include "platform/text_file.h"

bool TextFile::OpenFile(const std::string& path) {
  // Opened without blocking and looked at before it is emptied, should a pipe or device have taken its place; a
  // link is never followed.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st {};
  const int flags = ::fcntl(fd, F_GETFL);
  // Emptying comes last, after the type check, so a refused file keeps its contents. Non-blocking
  // mode was needed for the open alone and is switched off for the writes.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
      ::ftruncate(fd, 0) != 0) {
    // For something other than a regular file no call may have failed, so errno would say nothing
    // and EINVAL stands in. The value is saved because close may overwrite it.
    const int error = S_ISREG(st.st_mode) ? errno : EINVAL;
    ::close(fd);
    errno = error;
    return false;
  }
  fd_ = fd;
  return true;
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

std::string TextFile::LastFailure() const { return SystemErrorText(static_cast<unsigned long>(errno)); }
