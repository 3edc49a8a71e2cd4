// UTF-8 and the UTF-16 of Windows' wide functions, for the Windows variants alone: the platform's functions take and
// give paths and texts as UTF-8, and call the system's wide (…W) functions, so that any name works whatever the
// ANSI code page.
#ifndef PLATFORM_WIDE_TEXT_WIN32_H
#define PLATFORM_WIDE_TEXT_WIN32_H

#include <string>
#include <string_view>

// The UTF-16 text of UTF-8 (an invalid sequence becomes U+FFFD).
std::wstring WideFromUtf8(std::string_view utf8);

// The UTF-8 text of UTF-16 (a lone surrogate becomes U+FFFD).
std::string Utf8FromWide(std::wstring_view wide);

#endif  // PLATFORM_WIDE_TEXT_WIN32_H
