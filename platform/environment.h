// The process's environment variables, as the platform's file functions take paths: UTF-8 on Windows (read with the
// wide functions, so that a profile folder such as C:\Users\Łucja reads whole whatever the ANSI code page), the bytes
// as they are on POSIX.
#ifndef PLATFORM_ENVIRONMENT_H
#define PLATFORM_ENVIRONMENT_H

#include <optional>
#include <string>

// The variable's value; nothing when it is not set or empty.
std::optional<std::string> EnvironmentValue(const char* name);

#endif  // PLATFORM_ENVIRONMENT_H
