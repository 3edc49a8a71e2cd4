#include "platform/command_line.h"

// The shell or the host has split the command line already.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  if (argv == nullptr || argc <= 0) return {};
  return std::vector<std::string>(argv, argv + argc);
}

std::vector<std::string> ToolArguments(int argc, char** argv) {
  if (argv == nullptr || argc <= 1) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}
