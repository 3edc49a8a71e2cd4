#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/application.h"

// The framework's error box: the message, an error icon and an OK button, captioned with the title.
void TApplication::ShowException(const std::exception& error) const {
  ::MessageBoxA(nullptr, error.what(), title_.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
