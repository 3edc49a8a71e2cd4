/*
 * Changes file modes, the file size limit and the environment through POSIX calls. The limit and
 * the variables belong to the whole process: constructors save the earlier values and destructors
 * put them back, so overlapping guards of one kind must end in reverse order.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "tests/test_support.h"

FileHeldOpen::FileHeldOpen(const std::string& path) : handle_(::open(path.c_str(), O_RDWR | O_CREAT, 0666)) {
  if (handle_ < 0) throw std::runtime_error("cannot open " + path);
}

FileHeldOpen::~FileHeldOpen() { ::close(static_cast<int>(handle_)); }

void OpenToEveryUser(const std::string& folder) {
  // chmod ignores the umask; the sticky bit keeps users from deleting each other's files.
  if (::chmod(folder.c_str(), 01777) != 0) throw std::runtime_error("cannot open " + folder + " to every user");
}

void CloseToOtherUsers(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || ::chmod(path.c_str(), S_ISDIR(st.st_mode) ? 0700 : 0600) != 0) {
    throw std::runtime_error("cannot close " + path + " to other users");
  }
}

// With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the process.
FileSizeLimit::FileSizeLimit(std::size_t bytes) : oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  old_[0] = limit.rlim_cur;
  old_[1] = limit.rlim_max;
  // The hard limit stays, so the destructor may raise the soft one again without privileges.
  limit.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  const rlimit limit{old_[0], old_[1]};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  static_cast<void>(std::signal(SIGXFSZ, oldHandler_));
}

EnvironmentVariable::EnvironmentVariable(std::string name, const std::string& value) : name_(std::move(name)) {
  if (const char* previous = std::getenv(name_.c_str())) previous_ = previous;
  ::setenv(name_.c_str(), value.c_str(), 1);
}

EnvironmentVariable::~EnvironmentVariable() {
  if (previous_) {
    ::setenv(name_.c_str(), previous_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

std::optional<std::string> AnsiFromUtf8(const std::string& utf8) { return utf8; }
