// The operating system's own words for an error, for the messages that file errors show the cashier.
#ifndef PLATFORM_ERROR_TEXT_H
#define PLATFORM_ERROR_TEXT_H

#include <string>

// The system's message for an error code (errno on POSIX; GetLastError() on Windows, followed by the code
// as "(error N)"), without a line end.
std::string SystemErrorText(unsigned long code);

#endif  // PLATFORM_ERROR_TEXT_H
