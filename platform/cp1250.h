// The Windows-1250 code page, in which every text of the run is stored.
#ifndef PLATFORM_CP1250_H
#define PLATFORM_CP1250_H

#include <string>
#include <string_view>

// Windows-1250 bytes of a UTF-8 text; a character without a Windows-1250 byte becomes '?'.
std::string Cp1250FromUtf8(std::string_view utf8);

// UTF-8 text of Windows-1250 bytes (for display); unassigned bytes become U+FFFD.
std::string Utf8FromCp1250(std::string_view cp1250);

// The upper-case letter of a Windows-1250 byte; bytes that are not lower-case letters come back unchanged.
unsigned char Cp1250Upper(unsigned char c);

#endif  // PLATFORM_CP1250_H
