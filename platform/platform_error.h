// The one error type of the platform layer: a file of the run that cannot be created, written, closed, moved or
// locked. It says what happened (the file, what was being done, why, the system's error number); its sentence is
// made for whoever reads it, a person in their language or a program in English (what()). Printer failures never
// travel this way.
#ifndef PLATFORM_PLATFORM_ERROR_H
#define PLATFORM_PLATFORM_ERROR_H

#include <stdexcept>
#include <string>

#include "util/translation.h"

// What was being done with the file.
enum class FileAction {
  Write,  // creating, writing, flushing, closing or renaming it
  Lock,   // opening or locking a lock file of the working directory
  Turn,   // using a lock file or the folder of the printer's turns
  Enter,  // making a directory the working directory
  Other,  // anything else: the detail says what
};

// Why it failed.
enum class FileReason {
  SystemError,   // the system refused: SystemError() is its error number (errno, GetLastError())
  NotRegular,    // a directory, pipe or device stands in the file's place
  SymbolicLink,  // a symbolic link (on Windows any reparse point) stands in its place
  HardLink,      // the file has other names too, which would lose their contents with it
  Unreadable,    // it is there, but its contents cannot be read
  NotOpen,       // the file is not open
  Locked,        // another run holds its lock
  HeldOpen,      // another program holds it open without sharing it
  Missing,       // it is missing where it must not be made
  Vanishing,     // it keeps vanishing while it is opened
  NotOwnFolder,  // a link, or something other than a folder, stands in the folder's place
  NoFolder,      // there is no such folder
  Detail,        // Detail() says why, in English (the virtual printer's own files)
};

class FileError : public std::runtime_error {
 public:
  // fileName is the file as the run names it (e.g. "STATUS.INI").
  FileError(std::string fileName, FileAction operation, FileReason reason, unsigned long systemError = 0);
  // A failure that only an English text tells: "NAME: detail".
  FileError(std::string fileName, std::string detail);

  const std::string& FileName() const { return fileName_; }
  FileAction Operation() const { return operation_; }
  FileReason Reason() const { return reason_; }
  unsigned long SystemError() const { return systemError_; }
  const std::string& Detail() const { return detail_; }

 private:
  std::string fileName_;
  FileAction operation_;
  FileReason reason_;
  unsigned long systemError_ = 0;
  std::string detail_;
};

// The sentence of the error for its reader: in the current language for a person, in English for a program (what()
// holds that one too).
std::string FileErrorText(const FileError& error, Reader reader = Reader::Person);

#endif  // PLATFORM_PLATFORM_ERROR_H
