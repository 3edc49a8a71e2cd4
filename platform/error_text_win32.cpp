#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/error_text.h"

// The system's words, in the language of its own messages (a Polish Windows says them in Polish), as UTF-8.
std::string SystemErrorText(unsigned long code, Reader /*reader*/) {
  char* text = nullptr;
  const DWORD length =
      ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length > 0 && text != nullptr ? std::string(text, length) : std::string();
  ::LocalFree(text);
  while (!message.empty() &&
         (message.back() == '\r' || message.back() == '\n' || message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  const std::string number = "(error " + std::to_string(code) + ")";
  return message.empty() ? number : message + " " + number;
}
