#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/command_line.h"

// The program splits its own command line: the C runtime's argv follows other quoting rules.
std::vector<std::string> ProgramArguments(int /*argc*/, char** /*argv*/) {
  const char* line = ::GetCommandLineA();
  return SplitCommandLine(line != nullptr ? line : "");
}
