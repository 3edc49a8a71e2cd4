#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/text_file.h"

bool TextFile::OpenFile(const std::string& path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd_ >= 0;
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

void TextFile::ReleaseFile() {
  if (fd_ >= 0) ::close(static_cast<int>(std::exchange(fd_, -1)));
}

std::string TextFile::LastFailure() const { return std::strerror(errno); }
