/*
 * Hands the message to the system with plain write calls and leaves by _exit.
 */
#include <unistd.h>

#include <cerrno>

#include "platform/process_deadline.h"

void EndProcessAtOnce(const std::string& message, int exitCode) {
  const char* data = message.data();
  size_t left = message.size();
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, data, left);
    if (n < 0 && errno == EINTR) continue;
    // Any other error gives up the message, so an unusable standard error does not prevent the
    // exit.
    if (n <= 0) break;
    data += n;
    left -= static_cast<size_t>(n);
  }
  ::_exit(exitCode);
}
