// The files of the virtual printer's state folder, used only as what they claim to be: regular files reached
// without a symbolic link (on Windows, a reparse point) and never waited on. A link planted there never makes
// the printer write elsewhere, and a FIFO never holds up the program that has the printer open. Failures throw
// FileError naming the file, its message "NAME: reason".
#ifndef VIRTUAL_PRINTER_STATE_FILES_H
#define VIRTUAL_PRINTER_STATE_FILES_H

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace virtual_printer {

// Why the file cannot be used ("a symbolic link", "not a regular file", ...); nothing when it is missing or a
// regular file reached directly. Looked at without opening it.
std::optional<std::string> StateFileProblem(const std::filesystem::path& path);

// The file's contents; nothing when it is missing.
std::optional<std::string> ReadStateFile(const std::filesystem::path& path);

// Appends text to the file, created when missing.
void AppendStateFile(const std::filesystem::path& path, const std::string& text);

// Replaces the file's contents whole, created when missing: a process killed meanwhile leaves the old or the
// new contents.
void ReplaceStateFile(const std::filesystem::path& path, const std::string& contents);

// An exclusive lock on a state file (created empty when missing and left in place), taken without waiting and
// held while the object lives; the system drops it when the process dies.
class StateFileLock {
 public:
  // Throws FileError when the file cannot be used; Held() is false when another process holds the lock.
  explicit StateFileLock(const std::filesystem::path& path);
  ~StateFileLock();
  StateFileLock(const StateFileLock&) = delete;
  StateFileLock& operator=(const StateFileLock&) = delete;

  bool Held() const { return handle_ != -1; }

 private:
  std::intptr_t handle_ = -1;  // the platform's descriptor or handle
};

}  // namespace virtual_printer

#endif  // VIRTUAL_PRINTER_STATE_FILES_H
