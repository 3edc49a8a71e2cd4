#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/error_text.h"
#include "platform/wide_text_win32.h"

// The system's words, in the language of its own messages (a Polish Windows says them in Polish), as UTF-8: read
// with the wide function, since the ANSI one gives them in the ANSI code page.
std::string SystemErrorText(unsigned long code, Reader /*reader*/) {
  wchar_t* text = nullptr;
  const DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length > 0 && text != nullptr ? Utf8FromWide(std::wstring_view(text, length)) : std::string();
  ::LocalFree(text);
  while (!message.empty() &&
         (message.back() == '\r' || message.back() == '\n' || message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  const std::string number = "(error " + std::to_string(code) + ")";
  return message.empty() ? number : message + " " + number;
}
