#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

#include "tests/test_support.h"

FileHeldOpen::FileHeldOpen(const std::string& path) : handle_(::open(path.c_str(), O_RDWR | O_CREAT, 0666)) {
  if (handle_ < 0) throw std::runtime_error("cannot open " + path);
}

FileHeldOpen::~FileHeldOpen() { ::close(static_cast<int>(handle_)); }

FileSizeLimit::FileSizeLimit(std::size_t bytes) : oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  old_[0] = limit.rlim_cur;
  old_[1] = limit.rlim_max;
  limit.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  const rlimit limit{old_[0], old_[1]};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  static_cast<void>(std::signal(SIGXFSZ, oldHandler_));
}
