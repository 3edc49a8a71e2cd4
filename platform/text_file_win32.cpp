#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

#include "platform/platform_error.h"
#include "platform/text_file.h"

// The descriptor holds the file's HANDLE value; -1 means no file.
namespace {
HANDLE HandleOf(intptr_t fd) { return reinterpret_cast<HANDLE>(fd); }
}  // namespace

TextFile::~TextFile() {
  if (fd_ >= 0) ::CloseHandle(HandleOf(fd_));
}

void TextFile::Rewrite(const std::string& path) {
  if (fd_ >= 0) ::CloseHandle(HandleOf(std::exchange(fd_, -1)));
  path_ = path;
  buffer_.clear();
  buffer_.reserve(kBufferSize);
  // Other programs may read the log while it is written, but not write to it.
  const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail(static_cast<int>(::GetLastError()));
  fd_ = reinterpret_cast<intptr_t>(file);
}

void TextFile::WriteLine(const std::string& text) {
  if (fd_ < 0) Fail(ERROR_INVALID_HANDLE);
  buffer_ += text;
  buffer_ += "\r\n";
  if (buffer_.size() >= kBufferSize) Flush();
}

void TextFile::Close() {
  if (fd_ < 0) Fail(ERROR_INVALID_HANDLE);
  Flush();
  if (!::CloseHandle(HandleOf(std::exchange(fd_, -1)))) Fail(static_cast<int>(::GetLastError()));
}

void TextFile::Flush() {
  size_t done = 0;
  while (done < buffer_.size()) {
    DWORD written = 0;
    if (!::WriteFile(HandleOf(fd_), buffer_.data() + done, static_cast<DWORD>(buffer_.size() - done), &written,
                     nullptr)) {
      Fail(static_cast<int>(::GetLastError()));
    }
    done += written;
  }
  buffer_.clear();
}

void TextFile::Fail(int error) {
  // A failed file is given up: nothing more is written to it, not even at destruction.
  if (fd_ >= 0) ::CloseHandle(HandleOf(std::exchange(fd_, -1)));
  buffer_.clear();
  throw FileError(path_, "Cannot write " + path_ + " (error " + std::to_string(error) + ")");
}
