// The C library's file functions, defined in the fault matrix program so that the platform code's calls come here
// first (the program's own definitions win over the C library's), then go on to the real ones found with
// dlsym(RTLD_NEXT). Each call on a file of the run is counted while a run is watched, and the one a fault names
// fails instead: open and mkdir with EACCES, write with ENOSPC, flock with ENOLCK, the others with EIO. A close
// that fails still gives the descriptor up, as Linux does. A sync of the run's files is answered done without
// going to the disk: durability is not what the matrix judges, and a sync per status write would make it slow.
// The fortified wrappers of the C headers would clash with these definitions.
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "tests/file_faults.h"

namespace file_faults {
namespace {

// Descriptors above this are never the run's (a run holds a handful open).
constexpr int kTrackedDescriptors = 4096;

struct State {
  bool watching = false;
  std::optional<Fault> fault;
  Census counts{};
  unsigned failures = 0;
  std::string turnFolder;
  std::set<std::string> otherPaths;
  // The file each descriptor is, plus one; 0 for none of the run's files.
  std::array<unsigned char, kTrackedDescriptors> descriptorFiles{};
};

State& Current() {
  static State state;
  return state;
}

std::optional<File> Classify(std::string_view path) {
  const State& state = Current();
  if (!state.turnFolder.empty() && path.starts_with(state.turnFolder) && path.size() > state.turnFolder.size() &&
      path[state.turnFolder.size()] == '/') {
    return File::TurnFile;
  }
  if (path.find("PARAGONY") != std::string_view::npos) return File::Archive;
  if (path == "." || path == "./") return File::Directory;
  const size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name == "STATUS.INI") return File::Status;
  if (name == "STATUS.INI.tmp") return File::StatusTemporary;
  if (name == "drv.log") return File::RunLog;
  if (name == "DRIVER.LCK") return File::DirectoryLock;
  if (name == "PARAGON.INI") return File::JobFile;
  return std::nullopt;
}

// The file the path names while a run is watched; a path that names none is kept for the census to show.
std::optional<File> FileOf(const char* path) {
  State& state = Current();
  if (!state.watching || path == nullptr) return std::nullopt;
  const std::optional<File> file = Classify(path);
  if (!file) state.otherPaths.emplace(path);
  return file;
}

// A rename into the archive is the archive's; any other is the file renamed.
std::optional<File> FileOfRename(const char* from, const char* to) {
  if (!Current().watching || from == nullptr || to == nullptr) return std::nullopt;
  if (Classify(to) == File::Archive) return File::Archive;
  return FileOf(from);
}

std::optional<File> FileOfDescriptor(int fd) {
  const State& state = Current();
  if (!state.watching || fd < 0 || fd >= kTrackedDescriptors) return std::nullopt;
  const unsigned char file = state.descriptorFiles[static_cast<size_t>(fd)];
  return file == 0 ? std::nullopt : std::optional(static_cast<File>(file - 1));
}

void Track(int fd, std::optional<File> file) {
  if (fd < 0 || fd >= kTrackedDescriptors) return;
  Current().descriptorFiles[static_cast<size_t>(fd)] = file ? static_cast<unsigned char>(*file) + 1 : 0;
}

// Counts the operation on the file and tells whether the armed fault makes it fail (errno set then).
bool Fails(Operation operation, std::optional<File> file, int error) {
  State& state = Current();
  if (!state.watching || !file) return false;
  unsigned& count = state.counts[static_cast<size_t>(operation)][static_cast<size_t>(*file)];
  ++count;
  const std::optional<Fault>& fault = state.fault;
  const bool hit = fault && fault->site == Site{operation, *file} &&
                   (count == fault->occurrence || (fault->fromThenOn && count > fault->occurrence));
  if (!hit) return false;
  ++state.failures;
  errno = error;
  return true;
}

// The C library's own definition of a function declared as Function.
template <class Function>
Function* Real(const char* name) {
  // dlsym hands functions out as void*, which POSIX lets a program cast to the function's type.
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

template <class Open>
int OpenAs(const char* path, Open open) {
  const std::optional<File> file = FileOf(path);
  if (Fails(Operation::Open, file, EACCES)) return -1;
  const int fd = open();
  if (fd >= 0) Track(fd, file);
  return fd;
}

bool TakesMode(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

}  // namespace

const char* NameOf(Operation operation) {
  static constexpr std::array<const char*, kOperations> kNames{
      "open", "read", "write", "fsync", "close", "rename", "unlink", "ftruncate", "fchmod", "flock", "mkdir"};
  return kNames[static_cast<size_t>(operation)];
}

const char* NameOf(File file) {
  static constexpr std::array<const char*, kFiles> kNames{
      "STATUS.INI",     "STATUS.INI.tmp", "the directory (.)", "drv.log", "DRIVER.LCK", "the archive (PARAGONY/LOG)",
      "the turn files", "PARAGON.INI"};
  return kNames[static_cast<size_t>(file)];
}

void SetTurnFolder(const std::string& folder) { Current().turnFolder = folder; }

void Watch(const std::optional<Fault>& fault) {
  State& state = Current();
  state.counts = {};
  state.failures = 0;
  state.fault = fault;
  state.watching = true;
}

Census StopWatching() {
  State& state = Current();
  state.watching = false;
  state.fault.reset();
  return state.counts;
}

unsigned FailuresCaused() { return Current().failures; }

const std::set<std::string>& OtherPaths() { return Current().otherPaths; }

}  // namespace file_faults

using file_faults::FileOf;
using file_faults::FileOfDescriptor;
using file_faults::Operation;

// The definitions below stand in for the C library's, under its names.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl58-cpp)
extern "C" {

int open(const char* file, int oflag, ...) {
  mode_t mode = 0;
  if (file_faults::TakesMode(oflag)) {
    va_list arguments;
    va_start(arguments, oflag);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  static auto* real = file_faults::Real<int(const char*, int, ...)>("open");
  return file_faults::OpenAs(file, [&] { return real(file, oflag, mode); });
}

int open64(const char* file, int oflag, ...) {
  mode_t mode = 0;
  if (file_faults::TakesMode(oflag)) {
    va_list arguments;
    va_start(arguments, oflag);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  static auto* real = file_faults::Real<int(const char*, int, ...)>("open64");
  return file_faults::OpenAs(file, [&] { return real(file, oflag, mode); });
}

int openat(int fd, const char* file, int oflag, ...) {
  mode_t mode = 0;
  if (file_faults::TakesMode(oflag)) {
    va_list arguments;
    va_start(arguments, oflag);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  static auto* real = file_faults::Real<int(int, const char*, int, ...)>("openat");
  return file_faults::OpenAs(file, [&] { return real(fd, file, oflag, mode); });
}

int openat64(int fd, const char* file, int oflag, ...) {
  mode_t mode = 0;
  if (file_faults::TakesMode(oflag)) {
    va_list arguments;
    va_start(arguments, oflag);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  static auto* real = file_faults::Real<int(int, const char*, int, ...)>("openat64");
  return file_faults::OpenAs(file, [&] { return real(fd, file, oflag, mode); });
}

// What a fortified open without a mode calls.
int __open_2(const char* file, int oflag) {
  static auto* real = file_faults::Real<int(const char*, int)>("__open_2");
  return file_faults::OpenAs(file, [&] { return real(file, oflag); });
}

int __open64_2(const char* file, int oflag) {
  static auto* real = file_faults::Real<int(const char*, int)>("__open64_2");
  return file_faults::OpenAs(file, [&] { return real(file, oflag); });
}

int __openat_2(int fd, const char* file, int oflag) {
  static auto* real = file_faults::Real<int(int, const char*, int)>("__openat_2");
  return file_faults::OpenAs(file, [&] { return real(fd, file, oflag); });
}

ssize_t read(int fd, void* buf, size_t nbytes) {
  static auto* real = file_faults::Real<decltype(::read)>("read");
  if (file_faults::Fails(Operation::Read, FileOfDescriptor(fd), EIO)) return -1;
  return real(fd, buf, nbytes);
}

ssize_t __read_chk(int fd, void* buf, size_t nbytes, size_t buflen) {
  static auto* real = file_faults::Real<ssize_t(int, void*, size_t, size_t)>("__read_chk");
  if (file_faults::Fails(Operation::Read, FileOfDescriptor(fd), EIO)) return -1;
  return real(fd, buf, nbytes, buflen);
}

ssize_t write(int fd, const void* buf, size_t n) {
  static auto* real = file_faults::Real<decltype(::write)>("write");
  if (file_faults::Fails(Operation::Write, FileOfDescriptor(fd), ENOSPC)) return -1;
  return real(fd, buf, n);
}

int fsync(int fd) {
  static auto* real = file_faults::Real<decltype(::fsync)>("fsync");
  const std::optional<file_faults::File> file = FileOfDescriptor(fd);
  if (file_faults::Fails(Operation::Fsync, file, EIO)) return -1;
  return file ? 0 : real(fd);
}

int close(int fd) {
  static auto* real = file_faults::Real<decltype(::close)>("close");
  const bool fails = file_faults::Fails(Operation::Close, FileOfDescriptor(fd), EIO);
  file_faults::Track(fd, std::nullopt);
  const int result = real(fd);
  if (fails) {
    errno = EIO;
    return -1;
  }
  return result;
}

// The renames keep the C library's names of their parameters, which a C++ name cannot spell (new).
int rename(const char* __old, const char* __new) {
  static auto* real = file_faults::Real<decltype(::rename)>("rename");
  if (file_faults::Fails(Operation::Rename, file_faults::FileOfRename(__old, __new), EIO)) return -1;
  return real(__old, __new);
}

int renameat(int __oldfd, const char* __old, int __newfd, const char* __new) {
  static auto* real = file_faults::Real<decltype(::renameat)>("renameat");
  if (file_faults::Fails(Operation::Rename, file_faults::FileOfRename(__old, __new), EIO)) return -1;
  return real(__oldfd, __old, __newfd, __new);
}

int renameat2(int __oldfd, const char* __old, int __newfd, const char* __new, unsigned int flags) {
  static auto* real = file_faults::Real<decltype(::renameat2)>("renameat2");
  if (file_faults::Fails(Operation::Rename, file_faults::FileOfRename(__old, __new), EIO)) return -1;
  return real(__oldfd, __old, __newfd, __new, flags);
}

int unlink(const char* name) {
  static auto* real = file_faults::Real<decltype(::unlink)>("unlink");
  if (file_faults::Fails(Operation::Unlink, FileOf(name), EIO)) return -1;
  return real(name);
}

int unlinkat(int fd, const char* name, int flag) {
  static auto* real = file_faults::Real<decltype(::unlinkat)>("unlinkat");
  if (file_faults::Fails(Operation::Unlink, FileOf(name), EIO)) return -1;
  return real(fd, name, flag);
}

int ftruncate(int fd, off_t length) {
  static auto* real = file_faults::Real<decltype(::ftruncate)>("ftruncate");
  if (file_faults::Fails(Operation::Ftruncate, FileOfDescriptor(fd), EIO)) return -1;
  return real(fd, length);
}

int ftruncate64(int fd, off64_t length) {
  static auto* real = file_faults::Real<decltype(::ftruncate64)>("ftruncate64");
  if (file_faults::Fails(Operation::Ftruncate, FileOfDescriptor(fd), EIO)) return -1;
  return real(fd, length);
}

int fchmod(int fd, mode_t mode) {
  static auto* real = file_faults::Real<decltype(::fchmod)>("fchmod");
  if (file_faults::Fails(Operation::Fchmod, FileOfDescriptor(fd), EIO)) return -1;
  return real(fd, mode);
}

int flock(int fd, int operation) {
  static auto* real = file_faults::Real<decltype(::flock)>("flock");
  if (file_faults::Fails(Operation::Flock, FileOfDescriptor(fd), ENOLCK)) return -1;
  return real(fd, operation);
}

int mkdir(const char* path, mode_t mode) {
  static auto* real = file_faults::Real<decltype(::mkdir)>("mkdir");
  if (file_faults::Fails(Operation::Mkdir, FileOf(path), EACCES)) return -1;
  return real(path, mode);
}

int mkdirat(int fd, const char* path, mode_t mode) {
  static auto* real = file_faults::Real<decltype(::mkdirat)>("mkdirat");
  if (file_faults::Fails(Operation::Mkdir, FileOf(path), EACCES)) return -1;
  return real(fd, path, mode);
}

}  // extern "C"
// NOLINTEND(bugprone-reserved-identifier,cert-dcl58-cpp)
