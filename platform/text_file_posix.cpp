#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/descriptor_posix.h"
#include "platform/error_text.h"
#include "platform/text_file.h"

std::optional<std::string> TextFile::OpenFile(const std::string& path) {
  // Opened without blocking and looked at before it is emptied, should a pipe or device have taken its place, or a
  // hard link to a file of other names (whose other names would lose their contents too); a symbolic link is never
  // followed.
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (fd.Get() < 0) return LastFailure();
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return LastFailure();
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (st.st_nlink > 1) return "a hard link";
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0 || ::ftruncate(fd.Get(), 0) != 0) {
    return LastFailure();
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
    done += static_cast<size_t>(n);
  }
  return true;
}

bool TextFile::CloseFile() { return ::close(static_cast<int>(std::exchange(fd_, -1))) == 0; }

void TextFile::ReleaseFile() noexcept {
  if (fd_ >= 0) ::close(static_cast<int>(std::exchange(fd_, -1)));
}

std::string TextFile::LastFailure() const { return SystemErrorText(static_cast<unsigned long>(errno)); }
