#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <utility>

#include "platform/error_text.h"
#include "platform/platform_error.h"
#include "platform/utf8_path.h"
#include "virtual_printer/state_files.h"

namespace virtual_printer {
namespace {

[[noreturn]] void Refuse(const std::filesystem::path& path, const std::string& reason) {
  const std::string name = Utf8FromPath(path.filename());
  throw FileError(name, reason);
}

// Closes a handle on every way out.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  // The source gives its handle up, so it is closed once and not twice.
  Handle(Handle&& other) noexcept : handle_(other.Release()) {}
  ~Handle() {
    if (Valid()) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle& operator=(Handle&&) = delete;
  // CreateFileW reports failure with this value and not with null, so it also stands for owning
  // nothing.
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }
  HANDLE Release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

 private:
  HANDLE handle_;
};

// The second code means that a folder on the way to the file is absent, which counts as a missing
// file too.
bool Missing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// Opens the file itself, never what a reparse point leads to, as a file on disk or not at all; an invalid handle
// when it does not exist and is not to be created, or when it is opened without sharing and another holds it.
Handle OpenRegular(const std::filesystem::path& path, DWORD access, DWORD share, DWORD disposition) {
  // A folder does not open without the backup-semantics flag, so it is refused below with the
  // system's text.
  Handle file(::CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.Valid()) {
    const DWORD error = ::GetLastError();
    // An invalid handle is never ambiguous: of the callers, just ReadStateFile passes
    // OPEN_EXISTING and just the lock passes a share of 0. A reader that meets a sharing violation
    // is refused instead.
    if ((Missing(error) && disposition == OPEN_EXISTING) || (error == ERROR_SHARING_VIOLATION && share == 0)) {
      return file;
    }
    Refuse(path, SystemErrorText(error));
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file.Get(), &info)) Refuse(path, SystemErrorText(::GetLastError()));
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) Refuse(path, "a symbolic link");
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || ::GetFileType(file.Get()) != FILE_TYPE_DISK) {
    Refuse(path, "not a regular file");
  }
  return file;
}

}  // namespace

std::optional<std::string> StateFileProblem(const std::filesystem::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (Missing(error)) return std::nullopt;
    return SystemErrorText(error);
  }
  // Tested before the folder attribute, since a link to a folder carries both.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return "a symbolic link";
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) return "not a regular file";
  return std::nullopt;
}

std::optional<std::string> ReadStateFile(const std::filesystem::path& path) {
  const Handle file = OpenRegular(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  if (!file.Valid()) return std::nullopt;
  std::string contents;
  char buffer[65536];
  for (;;) {
    DWORD read = 0;
    if (!::ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr)) Refuse(path, SystemErrorText(::GetLastError()));
    if (read == 0) return contents;
    contents.append(buffer, read);
  }
}

void AppendStateFile(const std::filesystem::path& path, const std::string& text) {
  // With the append right and without the right to write data, the system puts the bytes at the
  // end of the file, so no seek is needed.
  const Handle file = OpenRegular(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS);
  DWORD written = 0;
  if (!::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
      written != text.size()) {
    Refuse(path, SystemErrorText(::GetLastError()));
  }
}

StateFileLock::StateFileLock(const std::filesystem::path& path) {
  // Opened without sharing: while this handle lives no other process can open the file at all.
  Handle file = OpenRegular(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS);
  // Release keeps the local Handle from closing the file, and so dropping the lock, when the
  // constructor ends. If another holds the file, handle_ stays -1.
  if (file.Valid()) handle_ = reinterpret_cast<std::intptr_t>(file.Release());
}

StateFileLock::~StateFileLock() {
  if (Held()) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace virtual_printer
