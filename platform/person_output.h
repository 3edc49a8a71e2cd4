// Where a program's text for a person goes: standard output and standard error, written as UTF-8 into a pipe or a
// file, and shown letter for letter on a Windows console, whatever its code page (852, 1250 or another).
#ifndef PLATFORM_PERSON_OUTPUT_H
#define PLATFORM_PERSON_OUTPUT_H

#include <ostream>

// Standard output for UTF-8 text.
std::ostream& PersonOut();
// Standard error for UTF-8 text.
std::ostream& PersonErr();

#endif  // PLATFORM_PERSON_OUTPUT_H
