#include <cerrno>
#include <cstring>

#include "platform/error_text.h"

std::string SystemErrorText(unsigned long code, Reader reader) {
  // The errors a file of the run meets, in words a person at the till reads; the rest as the system says them.
  switch (static_cast<int>(code)) {
    case ENOSPC:
      return Say(reader, "No space left on device");
    case EACCES:
      return Say(reader, "Permission denied");
    case EPERM:
      return Say(reader, "Operation not permitted");
    case EROFS:
      return Say(reader, "Read-only file system");
    case EIO:
      return Say(reader, "Input/output error");
    case ENOENT:
      return Say(reader, "No such file or directory");
    case EEXIST:
      return Say(reader, "File exists");
    case EISDIR:
      return Say(reader, "Is a directory");
    case ENOTDIR:
      return Say(reader, "Not a directory");
    case EBUSY:
      return Say(reader, "Device or resource busy");
    case EDQUOT:
      return Say(reader, "Disk quota exceeded");
    case EFBIG:
      return Say(reader, "File too large");
    case ELOOP:
      return Say(reader, "Too many levels of symbolic links");
    default:
      return std::strerror(static_cast<int>(code));
  }
}
