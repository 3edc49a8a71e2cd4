#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

#include "platform/text_file.h"
#include "platform/wide_text_win32.h"

// fd_ holds the file's HANDLE value; -1 (INVALID_HANDLE_VALUE) means no file.
namespace {
HANDLE HandleOf(std::intptr_t fd) { return reinterpret_cast<HANDLE>(fd); }
}  // namespace

std::optional<FileReason> TextFile::OpenFile(const std::string& path) {
  // Other programs may read the log while it is written, but not write to it. A reparse point put in its place is
  // opened itself rather than followed, and refused before anything is emptied, as is a hard link to a file of other
  // names (whose other names would lose their contents too).
  const HANDLE file = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    lastError_ = LastError();
    return FileReason::SystemError;
  }
  const auto refuse = [file](FileReason why) {
    ::CloseHandle(file);
    return std::optional<FileReason>(why);
  };
  const auto failed = [&] {
    lastError_ = LastError();
    return refuse(FileReason::SystemError);
  };
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(file, &information)) return failed();
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return refuse(FileReason::SymbolicLink);
  if (::GetFileType(file) != FILE_TYPE_DISK || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return refuse(FileReason::NotRegular);
  }
  if (information.nNumberOfLinks > 1) return refuse(FileReason::HardLink);
  if (!::SetEndOfFile(file)) return failed();
  fd_ = reinterpret_cast<std::intptr_t>(file);
  return std::nullopt;
}

bool TextFile::WriteAll(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (!::WriteFile(HandleOf(fd_), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr)) {
      return false;
    }
    done += written;
  }
  return true;
}

bool TextFile::CloseFile() { return ::CloseHandle(HandleOf(std::exchange(fd_, -1))) != 0; }

void TextFile::ReleaseFile() noexcept {
  if (fd_ >= 0) ::CloseHandle(HandleOf(std::exchange(fd_, -1)));
}

unsigned long TextFile::LastError() const { return ::GetLastError(); }
