#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/descriptor_posix.h"
#include "platform/error_text.h"
#include "platform/platform_error.h"
#include "platform/utf8_path.h"
#include "virtual_printer/state_files.h"

namespace virtual_printer {
namespace {

constexpr int kMissing = -1;

std::string ErrorText(int error) { return SystemErrorText(static_cast<unsigned long>(error)); }

[[noreturn]] void Refuse(const std::filesystem::path& path, const std::string& reason) {
  const std::string name = Utf8FromPath(path.filename());
  throw FileError(name, reason);
}

// Opens the file without following a link and without waiting, as a regular file or not at all; kMissing when it
// does not exist and is not to be created.
int OpenRegular(const std::filesystem::path& path, int flags) {
  // O_NOFOLLOW makes open fail with ELOOP when the path's last part is a link, and O_NONBLOCK
  // keeps a FIFO with nobody at its other end from blocking the open.
  const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT && (flags & O_CREAT) == 0) return kMissing;
    Refuse(path, error == ELOOP ? "a symbolic link" : ErrorText(error));
  }
  struct stat st {};
  // Judged on the open descriptor, not the path, so the file checked is the one then read, written
  // or locked.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    Refuse(path, "not a regular file");
  }
  return fd;
}

}  // namespace

std::optional<std::string> StateFileProblem(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::nullopt;
    return ErrorText(errno);
  }
  if (S_ISLNK(st.st_mode)) return "a symbolic link";
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  return std::nullopt;
}

std::optional<std::string> ReadStateFile(const std::filesystem::path& path) {
  const Descriptor fd(OpenRegular(path, O_RDONLY));
  if (fd.Get() == kMissing) return std::nullopt;
  std::string contents;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Refuse(path, ErrorText(errno));
    if (n == 0) return contents;
    contents.append(buffer, static_cast<size_t>(n));
  }
}

void AppendStateFile(const std::filesystem::path& path, const std::string& text) {
  const Descriptor fd(OpenRegular(path, O_WRONLY | O_APPEND | O_CREAT));
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd.Get(), data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Refuse(path, ErrorText(errno));
    // A write may take fewer bytes than offered: with 4 of 10 taken, data moves on by 4 and 6 are
    // left.
    data += n;
    left -= static_cast<size_t>(n);
  }
}

StateFileLock::StateFileLock(const std::filesystem::path& path) {
  const int fd = OpenRegular(path, O_RDWR | O_CREAT);
  // The lock belongs to this opening of the file, so a second StateFileLock is turned away even
  // within one process.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    handle_ = fd;
    return;
  }
  // Kept before close, which may change errno.
  const int error = errno;
  ::close(fd);
  if (error != EWOULDBLOCK) Refuse(path, ErrorText(error));
}

StateFileLock::~StateFileLock() {
  if (Held()) ::close(static_cast<int>(handle_));
}

}  // namespace virtual_printer
