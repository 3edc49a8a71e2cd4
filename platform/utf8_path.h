// std::filesystem paths to and from the UTF-8 texts that the platform's file functions and a person's output take.
// A path made from a plain std::string is read in the ANSI code page by Windows' C++ runtime, which loses a name such
// as "Sklep Łódź"; these say UTF-8 on every system (on POSIX the bytes pass as they are).
#ifndef PLATFORM_UTF8_PATH_H
#define PLATFORM_UTF8_PATH_H

#include <filesystem>
#include <string>
#include <string_view>

// The path of a UTF-8 text.
std::filesystem::path PathFromUtf8(std::string_view utf8);

// The UTF-8 text of a path.
std::string Utf8FromPath(const std::filesystem::path& path);

#endif  // PLATFORM_UTF8_PATH_H
