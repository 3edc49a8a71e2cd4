#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/platform_error.h"
#include "platform/text_file.h"

TextFile::~TextFile() {
  if (fd_ >= 0) ::close(static_cast<int>(fd_));
}

void TextFile::Rewrite(const std::string& path) {
  if (fd_ >= 0) ::close(static_cast<int>(std::exchange(fd_, -1)));
  path_ = path;
  buffer_.clear();
  buffer_.reserve(kBufferSize);
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) Fail(errno);
}

void TextFile::WriteLine(const std::string& text) {
  if (fd_ < 0) Fail(EBADF);
  buffer_ += text;
  buffer_ += "\r\n";
  if (buffer_.size() >= kBufferSize) Flush();
}

void TextFile::Close() {
  if (fd_ < 0) Fail(EBADF);
  Flush();
  if (::close(static_cast<int>(std::exchange(fd_, -1))) != 0) Fail(errno);
}

void TextFile::Flush() {
  size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(static_cast<int>(fd_), buffer_.data() + done, buffer_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    done += static_cast<size_t>(n);
  }
  buffer_.clear();
}

void TextFile::Fail(int error) {
  // A failed file is given up: nothing more is written to it, not even at destruction.
  if (fd_ >= 0) ::close(static_cast<int>(std::exchange(fd_, -1)));
  buffer_.clear();
  throw FileError(path_, "Cannot write " + path_ + ": " + std::strerror(error));
}
