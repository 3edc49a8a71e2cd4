#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "platform/application.h"
#include "platform/person_output.h"

namespace {

std::wstring Wide(const std::string& utf8) {
  const int size = static_cast<int>(utf8.size());
  std::wstring wide(static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

}  // namespace

// The framework's error box: the message, an error icon and an OK button, captioned with the title. A host
// that gave the program a standard error handle gets the message there too, as on POSIX.
void TApplication::ShowException(const std::exception& error) const {
  const std::string message = MessageOf(error);
  PersonErr() << title_ << ": " << message << std::endl;
  ::MessageBoxW(nullptr, Wide(message).c_str(), Wide(title_).c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
