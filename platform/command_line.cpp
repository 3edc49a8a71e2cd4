#include "platform/command_line.h"

namespace {
std::vector<std::string>& Arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}
}  // namespace

void SetCommandLine(std::vector<std::string> arguments) { Arguments() = std::move(arguments); }

int ParamCount() { return Arguments().empty() ? 0 : static_cast<int>(Arguments().size()) - 1; }

std::string ParamStr(int i) {
  const auto& args = Arguments();
  return i >= 0 && static_cast<size_t>(i) < args.size() ? args[static_cast<size_t>(i)] : std::string();
}
