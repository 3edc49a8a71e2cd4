#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "platform/application.h"

// The framework's error box: the message, an error icon and an OK button, captioned with the title. A host
// that gave the program a standard error handle gets the message there too, as on POSIX.
void TApplication::ShowException(const std::exception& error) const {
  const HANDLE errors = ::GetStdHandle(STD_ERROR_HANDLE);
  if (errors != nullptr && errors != INVALID_HANDLE_VALUE) {
    const std::string line = title_ + ": " + error.what() + "\r\n";
    DWORD written = 0;
    ::WriteFile(errors, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  }
  ::MessageBoxA(nullptr, error.what(), title_.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
