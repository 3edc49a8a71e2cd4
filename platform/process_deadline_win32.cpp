#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/process_deadline.h"

void EndProcessAtOnce(const std::string& message, int exitCode) {
  const HANDLE errors = ::GetStdHandle(STD_ERROR_HANDLE);
  if (errors != nullptr && errors != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    ::WriteFile(errors, message.data(), static_cast<DWORD>(message.size()), &written, nullptr);
  }
  // Not ExitProcess: that would run the libraries' unloading, which a hung printer library may never finish.
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(exitCode));
  for (;;) ::Sleep(INFINITE);  // TerminateProcess on this process does not return
}
