#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/descriptor_posix.h"
#include "platform/error_text.h"
#include "platform/file_system.h"
#include "platform/platform_error.h"

namespace {

std::int64_t Nanoseconds(const timespec& t) { return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; }

[[noreturn]] void ThrowWriteError(const std::string& displayName, FileReason reason) {
  throw FileError(displayName, FileAction::Write, reason);
}

[[noreturn]] void ThrowWriteError(const std::string& displayName, int error) {
  throw FileError(displayName, FileAction::Write, FileReason::SystemError, static_cast<unsigned long>(error));
}

bool WriteAll(int fd, const std::string& contents) {
  const char* data = contents.data();
  size_t left = contents.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    data += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// The mode of the file when it exists; throws when it is there but could not be written in place.
std::optional<mode_t> CheckWritableInPlace(const std::string& path, const std::string& displayName) {
  if (IsLink(path)) ThrowWriteError(displayName, FileReason::SymbolicLink);
  if (FileExists(path) && !IsRegularFile(path)) ThrowWriteError(displayName, FileReason::NotRegular);
  // Without blocking: a pipe put in its place meanwhile must not hang the run; nor followed, should it be a link.
  Descriptor current(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (current.Get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    ThrowWriteError(displayName, errno);
  }
  struct stat st {};
  if (::fstat(current.Get(), &st) != 0) ThrowWriteError(displayName, errno);
  if (!S_ISREG(st.st_mode)) ThrowWriteError(displayName, FileReason::NotRegular);
  return st.st_mode & 07777;
}

// Makes a rename in the file's directory durable; throws when it cannot (the new contents are in place by then). A
// file system that cannot sync a directory at all (EINVAL) has nothing to make durable.
void SyncDirectoryOf(const std::string& path, const std::string& displayName) {
  const auto slash = path.find_last_of('/');
  const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const Descriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() < 0 || (::fsync(fd.Get()) != 0 && errno != EINVAL)) ThrowWriteError(displayName, errno);
}

}  // namespace

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDir(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RenameFile(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileStamp{static_cast<std::uint64_t>(st.st_size), Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim),
                   static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<std::string> LocalModificationTime(const std::string& path, std::int64_t later) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const time_t when = st.st_mtim.tv_sec + static_cast<time_t>(later);
  struct tm local {};
  if (::localtime_r(&when, &local) == nullptr) return std::nullopt;
  char text[32];
  if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) return std::nullopt;
  return text;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  // Without blocking: a pipe in the file's place reads as no file rather than hanging the run.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::string contents;
  contents.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    contents.append(buffer, static_cast<size_t>(n));
  }
  return contents;
}

void WriteWholeFile(const std::string& path, const std::string& contents, const std::string& displayName) {
  const std::optional<mode_t> existingMode = CheckWritableInPlace(path, displayName);
  // One writer per working directory (the run's lock), so a fixed name serves; a stale one from a killed
  // run, or anything planted there, is removed rather than followed.
  const std::string temporary = path + ".tmp";
  ::unlink(temporary.c_str());
  Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (fd.Get() < 0) ThrowWriteError(displayName, errno);
  const auto fail = [&](int error) {
    ::unlink(temporary.c_str());
    ThrowWriteError(displayName, error);
  };
  if (existingMode && ::fchmod(fd.Get(), *existingMode) != 0) fail(errno);
  if (!WriteAll(fd.Get(), contents) || ::fsync(fd.Get()) != 0) fail(errno);
  if (::close(fd.Release()) != 0) fail(errno);
  if (::rename(temporary.c_str(), path.c_str()) != 0) fail(errno);
  SyncDirectoryOf(path, displayName);
}

std::string LocalPath(const std::string& windowsPath) {
  std::string path = windowsPath;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string NativeFileName(const std::string& ansiBytes) { return ansiBytes; }

void SetWorkingDirectory(const std::string& path) {
  if (::chdir(path.c_str()) != 0) {
    throw FileError(path, FileAction::Enter, FileReason::SystemError, static_cast<unsigned long>(errno));
  }
}
