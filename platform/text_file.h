// A text file written line by line, as the run log needs it: each line goes to the operating system as it is
// written, so that a run killed at any moment leaves every line it had logged.
#ifndef PLATFORM_TEXT_FILE_H
#define PLATFORM_TEXT_FILE_H

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform_error.h"

class TextFile {
 public:
  TextFile() = default;
  ~TextFile();  // releases the file without reporting anything
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Creates the file afresh (an existing one is emptied); throws FileError on failure, and when something other
  // than a regular file of one name (a directory, pipe, device, symbolic link, or a hard link: a file that has
  // other names too) stands in its place, which is then left as it was.
  void Rewrite(const std::string& path);

  // Writes the bytes and CR LF to the file (handed to the system at once, not flushed to disk). Throws FileError on
  // failure.
  void WriteLine(const std::string& text);

  // Closes the file; throws FileError on failure.
  void Close();

  // Gives up the file; nothing happens when none is open. Never raises.
  void Discard() noexcept;

  bool IsOpen() const { return fd_ >= 0; }

 private:
  // The platform's part: open afresh (never waiting for a pipe's reader, never through a link, and emptying only a
  // regular file of one name): nothing on success, else why not (what stands in the file's place, or SystemError
  // with the error number kept for LastError).
  std::optional<FileReason> OpenFile(const std::string& path);
  // Write all bytes, close; each false on failure.
  bool WriteAll(const std::string& bytes);
  bool CloseFile();
  // Closes without reporting anything; nothing happens when no file is open.
  void ReleaseFile() noexcept;
  // The system's number of the last failure (errno, GetLastError()); for OpenFile, the one it kept.
  unsigned long LastError() const;
  // Gives up the file and throws FileError naming it.
  [[noreturn]] void Fail(FileReason reason, unsigned long systemError = 0);

  std::intptr_t fd_ = -1;  // the platform's file descriptor or handle; -1: no file
  std::string path_;
  unsigned long lastError_ = 0;  // the system's number of OpenFile's failure
  std::string line_;             // the line being written, kept to spare an allocation per line
};

#endif  // PLATFORM_TEXT_FILE_H
