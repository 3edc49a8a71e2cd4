// The one error type of the platform layer: a file of the run that cannot be
// created, written, closed or moved. Printer failures never travel this way.
#ifndef PLATFORM_PLATFORM_ERROR_H
#define PLATFORM_PLATFORM_ERROR_H

#include <stdexcept>
#include <string>

class FileError : public std::runtime_error {
 public:
  // fileName is the file as the run names it (e.g. "STATUS.INI"); message is shown to the user.
  FileError(std::string fileName, const std::string& message)
      : std::runtime_error(message), fileName_(std::move(fileName)) {}

  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
};

#endif  // PLATFORM_PLATFORM_ERROR_H
