#include "platform/version_info.h"

// Compiled into the program by the build from the project version (platform/version_resource.cpp.in).
extern const VersionResource kProgramVersionResource;

std::string ProgramVersion() { return VersionString(kProgramVersionResource); }
