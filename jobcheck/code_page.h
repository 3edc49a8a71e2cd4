// How the bytes of a job file read in the code pages a host may have written it in, beside the Windows-1250 that
// the driver reads: Polish letters in UTF-8 or in ISO-8859-2, and the characters that the conversion to the
// printer's code page leaves unconverted.
#ifndef JOBCHECK_CODE_PAGE_H
#define JOBCHECK_CODE_PAGE_H

#include <optional>
#include <string>
#include <string_view>

// The Polish letter in UTF-8 that comes first in the bytes; nothing when they hold none.
std::optional<std::string_view> FirstUtf8Letter(std::string_view bytes);

// True when the bytes hold more of the letters ą ś ź Ą Ś Ź (which stand at other bytes in the two code pages) read
// as ISO-8859-2 than read as Windows-1250; the bytes of Polish letters in UTF-8 are not counted.
bool ReadsAsIso88592(std::string_view bytes);

// True when the bytes hold one of those six letters at its ISO-8859-2 byte.
bool HasIso88592Letter(std::string_view bytes);

// The bytes as UTF-8, read as ISO-8859-2 Polish: the six letters at their ISO-8859-2 bytes, the rest as
// Windows-1250.
std::string Utf8FromIso88592Polish(std::string_view bytes);

// The bytes above 0x7F of a Windows-1250 text that the conversion to the printer's code page passes unchanged,
// each once, in the order they first appear.
std::string UnconvertedCharacters(std::string_view cp1250);

#endif  // JOBCHECK_CODE_PAGE_H
