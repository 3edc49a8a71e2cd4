#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "platform/application.h"
#include "platform/person_output.h"
#include "platform/wide_text_win32.h"

// The framework's error box: the message, an error icon and an OK button, captioned with the title. A host
// that gave the program a standard error handle gets the message there too, as on POSIX.
void TApplication::ShowException(const std::exception& error) const {
  const std::string message = MessageOf(error);
  PersonErr() << title_ << ": " << message << std::endl;
  ::MessageBoxW(nullptr, WideFromUtf8(message).c_str(), WideFromUtf8(title_).c_str(),
                MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
