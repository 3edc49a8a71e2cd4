// A POSIX file descriptor owned by one scope: closed on every way out unless released. For the *_posix.cpp units
// only.
#ifndef PLATFORM_DESCRIPTOR_POSIX_H
#define PLATFORM_DESCRIPTOR_POSIX_H

#include <unistd.h>

#include <utility>

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  // The descriptor, -1 when the open failed or it was released.
  int Get() const { return fd_; }
  // Hands the descriptor to the caller, who closes it.
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

#endif  // PLATFORM_DESCRIPTOR_POSIX_H
