#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// (after windows.h)
#include <shellapi.h>

#include "platform/command_line.h"
#include "platform/wide_text_win32.h"

// The program splits its own command line: the C runtime's argv follows other quoting rules.
std::vector<std::string> ProgramArguments(int /*argc*/, char** /*argv*/) {
  const char* line = ::GetCommandLineA();
  return SplitCommandLine(line != nullptr ? line : "");
}

// The wide command line is the one the host gave (an ANSI host's is converted to it by the system), while argv holds
// it in the ANSI code page, where a name outside that code page is lost.
std::vector<std::string> ToolArguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  wchar_t** const split = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (split == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromWide(split[i]));
  ::LocalFree(split);
  return arguments;
}
