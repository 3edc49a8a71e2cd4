/*
 * Builds access lists from SDDL text, holds files through Win32 handles, and converts text by way
 * of UTF-16. Both access functions differ only in their SDDL and share SetAccessList, which
 * replaces the whole discretionary list. Failures to open a file or set access throw, while text
 * that cannot be converted gives nothing.
 */
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// (after windows.h)
#include <sddl.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

#include "tests/test_support.h"

FileHeldOpen::FileHeldOpen(const std::string& path) {
  // Share mode 0 makes every other open fail while the handle lives; OPEN_ALWAYS creates a missing
  // file and keeps the contents of an existing one.
  const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

FileHeldOpen::~FileHeldOpen() { ::CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

namespace {

// Gives the file or folder the access list of the SDDL text; throws std::runtime_error naming what when it cannot.
void SetAccessList(const std::string& path, const std::string& sddl, const std::string& what) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
    throw std::runtime_error("cannot make the access list " + sddl);
  }
  // The result is kept so that the descriptor, which the conversion allocated, is freed before a
  // throw.
  const BOOL set = ::SetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, descriptor);
  ::LocalFree(descriptor);
  if (!set) throw std::runtime_error("cannot " + what + ": " + path);
}

}  // namespace

void OpenToEveryUser(const std::string& folder) { SetAccessList(folder, "D:(A;OICI;FA;;;WD)", "open to every user"); }

void CloseToOtherUsers(const std::string& path) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) throw std::runtime_error("no process token");
  // TOKEN_USER only points to its SID, which Windows writes behind it in the same buffer, hence
  // the extra room.
  alignas(TOKEN_USER) BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  DWORD size = 0;
  const BOOL got = ::GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
  ::CloseHandle(token);
  char* user = nullptr;
  if (!got || !::ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &user)) {
    throw std::runtime_error("no user of the process");
  }
  // P blocks entries inherited from the parent folder, which could let others in; OICI passes
  // these two on to what is later made inside a folder.
  const std::string sddl = std::string("D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;") + user + ")";
  ::LocalFree(user);
  SetAccessList(path, sddl, "close to other users");
}

// The C runtime's own copy of the environment is what getenv reads; _putenv_s keeps it and the process's in step.
EnvironmentVariable::EnvironmentVariable(std::string name, const std::string& value) : name_(std::move(name)) {
  if (const char* previous = std::getenv(name_.c_str())) previous_ = previous;
  ::_putenv_s(name_.c_str(), value.c_str());
}

// An empty value makes _putenv_s remove the variable, which restores its absence.
EnvironmentVariable::~EnvironmentVariable() { ::_putenv_s(name_.c_str(), previous_ ? previous_->c_str() : ""); }

std::optional<std::string> AnsiFromUtf8(const std::string& utf8) {
  // MultiByteToWideChar fails on length 0, so empty text would look like a failed conversion.
  if (utf8.empty()) return utf8;
  const int size = static_cast<int>(utf8.size());
  // The first call only measures, and returns 0 for malformed UTF-8. For "ł" size is 2 and
  // wideLength 1; on code page 1250 length is then 1.
  const int wideLength = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (wideLength == 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), wideLength);
  BOOL lost = FALSE;
  // Without best fit, a character missing from the code page sets lost instead of quietly becoming
  // a similar letter.
  const int length =
      ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, nullptr, 0, nullptr, &lost);
  if (length == 0 || lost) return std::nullopt;
  std::string ansi(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, ansi.data(), length, nullptr, nullptr);
  return ansi;
}
