// The operating system's own words for an error, for the messages that file errors show the cashier.
#ifndef PLATFORM_ERROR_TEXT_H
#define PLATFORM_ERROR_TEXT_H

#include <string>

#include "util/translation.h"

// The system's message for an error code (errno on POSIX; GetLastError() on Windows, followed by the code as
// "(error N)"), without a line end: for a person in their language where the catalog or the system has it, for a
// program in the system's English.
std::string SystemErrorText(unsigned long code, Reader reader = Reader::Program);

#endif  // PLATFORM_ERROR_TEXT_H
