// The program version string, read from the program's own version resource.
#ifndef PLATFORM_VERSION_INFO_H
#define PLATFORM_VERSION_INFO_H

#include <array>
#include <string>

struct VersionResource {
  const char* FileVersion;               // the string table's "FileVersion"; may be empty
  std::array<unsigned, 4> FixedVersion;  // the fixed file version
};

// "FileVersion" of the resource, or its fixed version as four dot-separated numbers when that text is empty.
std::string VersionString(const VersionResource& resource);

// The running program's version string ("2.1.1.4" for this build); the empty text when the program carries
// no version resource. Read once.
std::string ProgramVersion();

#endif  // PLATFORM_VERSION_INFO_H
