// Conversion of item descriptions from Windows-1250 to the Mazovia code page that the printer prints.
#ifndef JOBFILE_MAZOVIA_H
#define JOBFILE_MAZOVIA_H

#include <string>

// A copy of the text with each of the 18 Polish letters replaced by its Mazovia byte; other bytes unchanged.
std::string ToMazovia(const std::string& text);

// The other way, for showing a person what the printer prints: each Mazovia Polish letter replaced by its
// Windows-1250 byte; other bytes unchanged.
std::string FromMazovia(const std::string& text);

#endif  // JOBFILE_MAZOVIA_H
