/*
 * Carries out file queries, reads, replacement and renames through the Windows wide-character
 * calls, converting UTF-8 paths on the way in. The queries share one attribute lookup and return
 * false or nothing on failure, while writing and changing directory throw FileError. Replacing a
 * file runs in a fixed order: check that the target can be written, write and flush a temporary
 * file beside it, close that, then rename it over the target. The check and the rename each retry
 * for about a second, so that a program holding the file briefly does not fail the write.
 */
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/error_text.h"
#include "platform/file_system.h"
#include "platform/platform_error.h"
#include "platform/wide_text_win32.h"

namespace {

// Closes a file handle on every way out.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (Valid()) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }
  // Empties the member before closing, so the destructor does not close the same handle twice, and
  // reports a failed close, which the destructor cannot.
  bool Close() { return ::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0; }

 private:
  HANDLE handle_;
};

// Joins the two halves into one count of 100-nanosecond units: high 1 and low 5 give 4294967301.
std::int64_t Ticks(const FILETIME& t) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

[[noreturn]] void ThrowWriteError(const std::string& displayName, DWORD error) {
  throw FileError(displayName, FileAction::Write, FileReason::SystemError, error);
}

[[noreturn]] void ThrowNotRegular(const std::string& displayName) {
  throw FileError(displayName, FileAction::Write, FileReason::NotRegular);
}

// Another program (the host reading the status) may hold the file open for a moment.
bool HeldByAnother(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED; }
// Forty attempts have 39 pauses of 25 ms between them, so a loop gives up after about 975 ms of
// waiting.
constexpr int kAttempts = 40;
constexpr DWORD kPauseMs = 25;

// Throws when the file exists but could not be written in place (read-only, a directory, a device).
void CheckWritableInPlace(const std::string& path, const std::string& displayName) {
  // Asked first because IsRegularFile looks only at the directory and device bits, so a link to a
  // file would pass it.
  if (IsLink(path)) throw FileError(displayName, FileAction::Write, FileReason::SymbolicLink);
  if (FileExists(path) && !IsRegularFile(path)) ThrowNotRegular(displayName);
  for (int attempt = 1;; ++attempt) {
    const Handle current(::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (current.Valid()) {
      BY_HANDLE_FILE_INFORMATION information{};
      // Checked again on the open handle, since the file may have been swapped after the checks by
      // path; the open flag makes a link open as itself and show its reparse attribute here.
      if (::GetFileType(current.Get()) != FILE_TYPE_DISK ||
          !::GetFileInformationByHandle(current.Get(), &information) ||
          (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        ThrowNotRegular(displayName);
      }
      return;
    }
    const DWORD error = ::GetLastError();
    // A missing file is fine, as the rename will create it; a missing directory gives a different
    // error and throws below.
    if (error == ERROR_FILE_NOT_FOUND) return;
    // Only a sharing violation is waited out. Access denied is thrown at once, because here it is
    // what a read-only file gives.
    if (error != ERROR_SHARING_VIOLATION || attempt == kAttempts) ThrowWriteError(displayName, error);
    ::Sleep(kPauseMs);
  }
}

// Writes and flushes a new file; false on failure, with the platform's error left to read.
bool WriteFlushed(const std::wstring& path, const std::string& contents) {
  // CREATE_NEW fails if the name is taken, so the caller deletes any leftover first. Share mode 0
  // keeps other programs from opening the half-written file.
  Handle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return false;
  size_t done = 0;
  while (done < contents.size()) {
    DWORD written = 0;
    // WriteFile takes a 32-bit count, so large contents go in pieces of at most 1 GiB: 2.5 GiB
    // takes at least three writes.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(contents.size() - done, 1u << 30));
    if (!::WriteFile(file.Get(), contents.data() + done, chunk, &written, nullptr)) return false;
    done += written;
  }
  // The handle must be closed before the caller renames the file, because it was opened without
  // delete sharing.
  return ::FlushFileBuffers(file.Get()) && file.Close();
}

DWORD AttributesOf(const std::string& path) { return ::GetFileAttributesW(WideFromUtf8(path).c_str()); }

}  // namespace

bool DirectoryExists(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  // The failure value has all bits set, so without the first test a missing path would look like a
  // directory.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CreateDir(const std::string& path) { return ::CreateDirectoryW(WideFromUtf8(path).c_str(), nullptr) != 0; }

// Attributes are those of the path itself, so a link whose target is gone still counts as
// existing.
bool FileExists(const std::string& path) { return AttributesOf(path) != INVALID_FILE_ATTRIBUTES; }

bool IsRegularFile(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool IsLink(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool RemoveFile(const std::string& path) { return ::DeleteFileW(WideFromUtf8(path).c_str()) != 0; }

bool RenameFile(const std::string& from, const std::string& to) {
  // Unlike the rename in WriteWholeFile, this one fails when the new name already exists.
  return ::MoveFileW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str()) != 0;
}

std::optional<FileStamp> StampOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(WideFromUtf8(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
  const std::uint64_t size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return FileStamp{size, Ticks(data.ftLastWriteTime), Ticks(data.ftCreationTime), 0};
}

std::optional<std::string> LocalModificationTime(const std::string& path, std::int64_t later) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(WideFromUtf8(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
  constexpr std::int64_t kTicksPerSecond = 10000000;
  // The seconds are added before the conversion, so they carry over midnight or a clock change:
  // later = 90 adds 900000000 ticks.
  const std::uint64_t ticks = static_cast<std::uint64_t>(Ticks(data.ftLastWriteTime) + later * kTicksPerSecond);
  const FILETIME when{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME universal{};
  SYSTEMTIME local{};
  if (!::FileTimeToSystemTime(&when, &universal) || !::SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
    return std::nullopt;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", local.wYear, local.wMonth, local.wDay, local.wHour,
                local.wMinute, local.wSecond);
  return text;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  // Without delete sharing, the file cannot be renamed over while it is being read; a
  // WriteWholeFile in another process meets that as an error it retries.
  Handle file(::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return std::nullopt;
  std::string contents;
  char buffer[65536];
  for (;;) {
    DWORD read = 0;
    if (!::ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr)) return std::nullopt;
    if (read == 0) break;
    contents.append(buffer, read);
  }
  return contents;
}

void WriteWholeFile(const std::string& path, const std::string& contents, const std::string& displayName) {
  CheckWritableInPlace(path, displayName);
  // One writer per working directory (the run's lock), so a fixed name serves; a stale one is replaced.
  const std::wstring target = WideFromUtf8(path);
  const std::wstring temporary = target + L".tmp";
  ::DeleteFileW(temporary.c_str());
  if (!WriteFlushed(temporary, contents)) {
    // Read before the cleanup, whose own calls may overwrite the last error.
    const DWORD error = ::GetLastError();
    ::DeleteFileW(temporary.c_str());
    ThrowWriteError(displayName, error);
  }
  for (int attempt = 1;; ++attempt) {
    if (::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return;
    const DWORD error = ::GetLastError();
    // Access denied is retried here, unlike in the check, because replacing a file that someone
    // has open can report it.
    if (!HeldByAnother(error) || attempt == kAttempts) {
      ::DeleteFileW(temporary.c_str());
      ThrowWriteError(displayName, error);
    }
    ::Sleep(kPauseMs);
  }
}

std::string LocalPath(const std::string& windowsPath) { return windowsPath; }

std::string NativeFileName(const std::string& ansiBytes) {
  // As the ANSI functions convert their names: every byte through the ANSI code page's table.
  if (ansiBytes.empty()) return {};
  const int size = static_cast<int>(ansiBytes.size());
  // The first call only measures, the second fills the buffer. With an explicit size no terminator
  // is counted. Under Windows-1250 the byte A3 becomes U+0141, then the UTF-8 bytes C5 81.
  const int length = ::MultiByteToWideChar(CP_ACP, 0, ansiBytes.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, ansiBytes.data(), size, wide.data(), length);
  return Utf8FromWide(wide);
}

void SetWorkingDirectory(const std::string& path) {
  // The directory belongs to the whole process, so relative paths used afterwards resolve against
  // the new one.
  if (!::SetCurrentDirectoryW(WideFromUtf8(path).c_str())) {
    throw FileError(path, FileAction::Enter, FileReason::SystemError, ::GetLastError());
  }
}
