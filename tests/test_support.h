// Helpers shared by the tests, the fuzz targets and the benchmarks: Windows-1250 literals, reading and writing
// whole files, and scratch directories.
#ifndef TESTS_TEST_SUPPORT_H
#define TESTS_TEST_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fiscal_version.h"

// The program version, as the build defines it once (project() in CMakeLists.txt).
inline const std::string kVersion = FISCAL_VERSION;

// Windows-1250 bytes of a UTF-8 literal, so that tests can be written in readable Polish.
std::string W(const char* utf8);

// The number in decimal, padded with zeros on the left to width digits (section names like POSITION0007).
std::string ZeroPadded(long long number, std::size_t width);

// The text in the system's ANSI code page (Windows-1250 on a Polish Windows), as an ANSI host writes a command line;
// nothing when the code page has no place for one of its characters. On POSIX the UTF-8 as it is. Paths of the
// helpers here are UTF-8.
std::optional<std::string> AnsiFromUtf8(const std::string& utf8);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadBytes(const std::string& path);

// Writes the bytes to the file, creating or replacing it; throws std::runtime_error when it cannot.
void WriteBytes(const std::string& path, std::string_view bytes);

// A fresh directory under the system's temporary directory, removed with everything in it at the end; throws
// std::runtime_error when none can be made.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Lets every user of the machine make files in the folder and open every file in it, as they may in the machine's
// folder of the printer turns (POSIX: mode 1777; Windows: an access list that grants everyone everything); throws
// std::runtime_error when it cannot.
void OpenToEveryUser(const std::string& folder);

// Lets nobody but the file's or folder's owner (and the system) open it, as a file made by another user with umask 077
// is (POSIX: mode 0600, or 0700 for a folder; Windows: an access list of SYSTEM and this process's user alone); throws
// std::runtime_error when it cannot.
void CloseToOtherUsers(const std::string& path);

// A scratch directory open to every user (see OpenToEveryUser), as the machine's folder of the printer turns is.
class SharedScratchDir : public ScratchDir {
 public:
  SharedScratchDir() { OpenToEveryUser(Path()); }
};

// Makes a scratch directory the working directory for the lifetime of the object.
class ScratchWorkingDir : public ScratchDir {
 public:
  ScratchWorkingDir();
  ~ScratchWorkingDir();

 private:
  std::string previous_;
};

// Holds a file open as another program may: for writing, without sharing it with anyone, while the
// object lives (POSIX has no share modes: there it only keeps the file open).
class FileHeldOpen {
 public:
  explicit FileHeldOpen(const std::string& path);
  ~FileHeldOpen();
  FileHeldOpen(const FileHeldOpen&) = delete;
  FileHeldOpen& operator=(const FileHeldOpen&) = delete;

 private:
  std::intptr_t handle_;
};

// Sets an environment variable of this process while it lives; its earlier value, or its absence, comes back after.
class EnvironmentVariable {
 public:
  EnvironmentVariable(std::string name, const std::string& value);
  ~EnvironmentVariable();
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// POSIX only: lets no write of this process grow a file beyond the given size while it lives, as on a
// full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::size_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  std::size_t old_[2];
  void (*oldHandler_)(int);
};

#endif  // TESTS_TEST_SUPPORT_H
